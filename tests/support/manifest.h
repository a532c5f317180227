// Checks of the application manifest that a shipped program file carries, read the way the
// platform's loader reads it: Windows refuses to start a program whose manifest it cannot
// parse, so what the manifest declares is asked of an activation context made from the file.
#pragma once

#include <string>

// One manifest resource, type RT_MANIFEST and id 1, whose bytes are the committed file's,
// which is well-formed XML.
void ExpectOneManifestResource(const char *programPath, const char *committedManifestPath);

// The manifest parses and declares: run as invoker, support for Windows Vista, 7, 8, 8.1 and
// 10/11, system (not per-monitor) DPI awareness; and, when commonControls6 is set, a dependency on
// version 6 of the common controls (x86), or otherwise no dependency at all.
void ExpectManifestDeclarations(const char *programPath, bool commonControls6);

// Whether a strict XML parser (the platform's XML document object) takes the file as
// well-formed XML; reason says why not. The manifest parser behind activation contexts lets
// some damage pass that Windows refuses when it starts the program.
bool IsWellFormedXml(const char *path, std::string *reason);
