// Removes a folder and everything below it, through the wide calls so that any name will do.
#pragma once

#include <string>

// Read-only files go too. A link (a junction or a symbolic link) is removed itself, never
// followed: what it points to is not the caller's.
void RemoveTree(const std::wstring &folder);
