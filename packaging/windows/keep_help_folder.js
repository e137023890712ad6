// A custom action of the Windows Installer packages (Mintor.wxs): run when
// one package is removed while the module of the other bitness stays
// registered, it gives the type library's help folder that module's
// folder, as the module's own removal of its registration does. The
// installer passes the other module's path in OTHERMODULE.
function KeepOtherHelpFolder() {
    var module = Session.Property("OTHERMODULE");
    var separator = module.lastIndexOf("\\");
    if (separator <= 0) return 1;
    var shell = new ActiveXObject("WScript.Shell");
    shell.RegWrite("HKLM\\Software\\Classes\\TypeLib\\{CFBA7D81-900A-4170-A990-DABF81B54725}\\1.0\\HELPDIR\\",
                   module.substring(0, separator), "REG_SZ");
    return 1;
}
