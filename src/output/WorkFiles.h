#pragma once
// Work files of this user on this workstation, files written whole or not at all, and files
// handed to the desktop to open.
#include <QByteArray>
#include <QString>
#include <functional>

namespace vx {

// The signed-on user's work folder, one for every program of the suite (created when missing):
// <cache folder>/VexaroEdu, ~/.cache/VexaroEdu unless XDG_CACHE_HOME says otherwise. Work files
// with fixed names and VexaroPrint.ini live here, never in the shared program folder.
QString userWorkFolder();

// A folder the user sees among his own documents (created when missing):
// <documents folder>/VexaroEdu, ~/Documents/VexaroEdu unless the desktop names another.
QString userDocumentFolder();

// Writes the bytes into a temporary file beside path and renames it over path only when all
// was written: a failure leaves the old file as it was. False with the reason in error.
bool replaceFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Opens a written file in the desktop's program for its kind. When that fails it says where
// the file is: "<what> could not be opened. It was written to <path>". False then.
bool openWrittenFile(const QString& path, const QString& what);
// The desktop opener (QDesktopServices); tests install their own (an empty function restores it).
void setFileOpener(std::function<bool(const QString& path)> opener);

} // namespace vx
