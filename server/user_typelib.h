// The current user's registration of the module's type library, written by
// the module itself: the platform's per-user call (Wine 8's among them)
// also writes each interface under the machine's keys of the other
// registry view, which a user without administrator rights cannot write
// and which per-user registration must leave alone.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <string>

namespace mintor {

// Under HKEY_CURRENT_USER\Software\Classes, the keys the platform's
// registration writes: the library's version key with its name, flags,
// help folder and this bitness's module, and for each dispatch interface
// its name, the system's automation marshaller as its proxy, and its
// library. False when a key cannot be written.
bool WriteUserTypeLibraryKeys(ITypeLib* library, const std::wstring& modulePath, const std::wstring& helpFolder);

// Removes the library's keys and its interfaces' keys from the user's
// classes; keys that are not there are no failure.
bool RemoveUserTypeLibraryKeys(ITypeLib* library);

}  // namespace mintor
