# The registration's keys as `reg query /s` lists them, against the exact
# list a registration should leave; sourced by run.sh. Each key and each
# value is one line: "KEY" or "KEY<tab>NAME<tab>TYPE<tab>DATA", sorted, so
# that a key or value too many or too few shows as one line of difference.

clsid='{16E35C43-7CB9-453F-B600-E77D78CF912A}'
libid='{CFBA7D81-900A-4170-A990-DABF81B54725}'
# Each dispatch interface of the type library, with its name.
interfaces=('{12712704-E4A5-4350-9C8E-0FAC7F72F7DF}=IEVAL' '{251B9FCA-413F-4217-B1BD-84AD76CCE165}=IEvaluator'
  '{F0477516-9B23-41C7-AB0B-5D4F8E263DC1}=IEvalResult')
# The system's automation marshaller, which serves every dispatch interface.
automation_proxy='{00020420-0000-0000-C000-000000000046}'

# The keys a registration can write, under Software\Classes.
registration_roots() {
  echo 'Tolvy.EVAL'
  echo "CLSID\\$clsid"
  echo "TypeLib\\$libid"
  local entry
  for entry in "${interfaces[@]}"; do echo "Interface\\${entry%%=*}"; done
}

# What reg query lists under each of those roots that exists, in the view
# of the loader's bitness.
listed_keys() {  # loader, HKLM or HKCU
  local root key output status
  root=$(long_root "$2")\\Software\\Classes
  while IFS= read -r key; do
    output=$(in_wine "$1" reg query "$2\\Software\\Classes\\$key" /s)
    status=$?
    [ "$status" = 0 ] || continue
    printf '%s\n' "$root\\$key"
    # A header line names a key, an indented line is one of its values:
    # name, type and data, separated by runs of four blanks.
    TOP="$root\\$key" awk '
      /^HKEY_/ { current = $0; if (current != ENVIRON["TOP"]) print current; next }
      /^    / { line = substr($0, 5); n = split(line, part, /    /)
               data = part[3]; for (i = 4; i <= n; ++i) data = data "    " part[i]
               print current "\t" part[1] "\t" part[2] "\t" data }' <<<"$output"
  done < <(registration_roots)
}

long_root() { [ "$1" = HKLM ] && echo HKEY_LOCAL_MACHINE || echo HKEY_CURRENT_USER; }

# The exact list for a registration described by words: class=PATH (the
# class key, served by PATH), progid (the ProgID's keys), help=FOLDER (the
# type library's keys and its interfaces', with its help folder) and
# win32=PATH, win64=PATH (the library's entry for each bitness).
expected_keys() {  # HKLM or HKCU, words...
  local root word t=$'\t'
  root=$(long_root "$1")\\Software\\Classes
  shift
  key() { printf '%s\n' "$1"; }
  value() { printf '%s\n' "$1$t$2${t}REG_SZ$t$3"; }
  {
    for word in "$@"; do
      case $word in
        class=*)
          local class=$root\\CLSID\\$clsid sub
          key "$class"; value "$class" '(Default)' EVAL
          for sub in InprocServer32 ProgID TypeLib Version; do key "$class\\$sub"; done
          value "$class\\InprocServer32" '(Default)' "${word#class=}"
          value "$class\\ProgID" '(Default)' Tolvy.EVAL
          value "$class\\TypeLib" '(Default)' "$libid"
          value "$class\\Version" '(Default)' 1.0 ;;
        progid)
          key "$root\\Tolvy.EVAL"; value "$root\\Tolvy.EVAL" '(Default)' EVAL
          key "$root\\Tolvy.EVAL\\CLSID"; value "$root\\Tolvy.EVAL\\CLSID" '(Default)' "$clsid" ;;
        help=*)
          local library=$root\\TypeLib\\$libid version=$root\\TypeLib\\$libid\\1.0 entry
          key "$library"; key "$version"; value "$version" '(Default)' Mintor
          key "$version\\409"
          key "$version\\FLAGS"; value "$version\\FLAGS" '(Default)' 8
          key "$version\\HELPDIR"; value "$version\\HELPDIR" '(Default)' "${word#help=}"
          for entry in "${interfaces[@]}"; do
            local interface=$root\\Interface\\${entry%%=*}
            key "$interface"; value "$interface" '(Default)' "${entry#*=}"
            key "$interface\\ProxyStubClsid"; value "$interface\\ProxyStubClsid" '(Default)' "$automation_proxy"
            key "$interface\\ProxyStubClsid32"; value "$interface\\ProxyStubClsid32" '(Default)' "$automation_proxy"
            key "$interface\\TypeLib"; value "$interface\\TypeLib" '(Default)' "$libid"
            value "$interface\\TypeLib" Version 1.0
          done ;;
        win32=* | win64=*)
          local platform=$root\\TypeLib\\$libid\\1.0\\409\\${word%%=*}
          key "$platform"; value "$platform" '(Default)' "${word#*=}" ;;
      esac
    done
  } | sort
}

# Passes when the view of the loader's bitness holds exactly the keys the
# words describe under the root; the difference is shown when it does not.
check_keys() {  # label, loader, HKLM or HKCU, words...
  local label=$1 loader=$2 root=$3 listed expected
  shift 3
  listed=$(listed_keys "$loader" "$root" | sort)
  expected=$(expected_keys "$root" "$@")
  if [ "$listed" = "$expected" ]; then
    pass "$label"
  else
    diff <(echo "$expected") <(echo "$listed") | sed "1i $label: expected < and listed >" | head -n 40
    fail "$label"
  fi
}
