/*
 * Reaches the module through moduleEntries; the cast requires a module built with the same
 * OutputModuleEntries layout.
 */
#include "output/OutputModule.h"

namespace vx {

const OutputModuleEntries& outputModule()
{
    return *static_cast<const OutputModuleEntries*>(moduleEntries(QString::fromLatin1(kOutputModule)));
}

std::optional<ReadSheet> readXlsCells(const QString& path, const QString& sheetName)
{
    return outputModule().readXlsCells(path, sheetName);
}

} // namespace vx
