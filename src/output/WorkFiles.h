#pragma once
// Work files of this user on this workstation, and files written whole or not at all.
#include <QByteArray>
#include <QString>

namespace vx {

// A folder of the signed-on user of this workstation (created when missing): work files with
// fixed names live here, never in the shared program folder.
QString userWorkFolder();

// Writes the bytes into a temporary file beside path and renames it over path only when all
// was written: a failure leaves the old file as it was. False with the reason in error.
bool replaceFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace vx
