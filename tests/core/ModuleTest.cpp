/*
 * Loads the core module from a folder at run time and checks both outcomes: a table of entries
 * that can be called, or a ModuleError whose text tells the user what is wrong. Loading directly
 * from a given folder is tested apart from the shared lookup by name, which keeps what it has
 * loaded for the whole process.
 */
#include "core/CoreModule.h"
#include "core/Module.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vx;

namespace {

// The error a load from folder gives, empty when it loads.
QString loadError(const QString& folder)
{
    try {
        loadModuleEntries(folder, QString::fromLatin1(kCoreModule));
    } catch (const ModuleError& e) {
        return QString::fromStdString(e.what());
    }
    return QString();
}

} // namespace

TEST(ModuleTest, ABuiltModuleGivesItsEntries)
{
    // The loader returns an untyped pointer, so the cast is right only for this module's name. The
    // version is compared before any entry is called.
    const auto* entries = static_cast<const CoreModuleEntries*>(
        loadModuleEntries(QStringLiteral(VX_MODULE_DIR), QString::fromLatin1(kCoreModule)));
    ASSERT_NE(entries, nullptr);
    EXPECT_EQ(entries->version, kModuleVersion);
    const QString hash = entries->hashPassword(QStringLiteral("secret"));
    EXPECT_TRUE(entries->verifyPassword(hash, QStringLiteral("secret")));
    EXPECT_FALSE(entries->verifyPassword(hash, QStringLiteral("other")));
    EXPECT_FALSE(entries->code128Widths("VX-1").isEmpty());
}

TEST(ModuleTest, AMissingOrDamagedModuleIsAClearError)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The folder is empty, so this is the path where the module would be; the message must name it
    // in full.
    const QString file = moduleFile(folder.path(), QString::fromLatin1(kCoreModule));
    const QString missing = loadError(folder.path());
    EXPECT_TRUE(missing.contains(file)) << missing.toStdString();
    EXPECT_TRUE(missing.contains(QStringLiteral("it is missing"))) << missing.toStdString();
    EXPECT_TRUE(missing.contains(QStringLiteral("Install the program again"))) << missing.toStdString();

    // A file now exists under the right name but is no library, which must give the other message.
    // Only the text up to the bracket is compared, not the reason inside it.
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a library");
    damaged.close();
    const QString unusable = loadError(folder.path());
    EXPECT_TRUE(unusable.startsWith(QStringLiteral("The program file %1 cannot be used (").arg(file)))
        << unusable.toStdString();
    EXPECT_FALSE(unusable.contains(QStringLiteral("it is missing")));
}

TEST(ModuleTest, LoadsOnceFromTheModuleFolderOnFirstUse)
{
    // the test programs load from the build's program folder, as the program does from its own
    EXPECT_EQ(moduleFolder(), QStringLiteral(VX_MODULE_DIR));
    // Repeated lookups and coreModule() must all give this same address, so the module is not
    // loaded a second time.
    const void* first = moduleEntries(QString::fromLatin1(kCoreModule));
    EXPECT_TRUE(moduleLoaded(QString::fromLatin1(kCoreModule)));
    EXPECT_EQ(moduleEntries(QString::fromLatin1(kCoreModule)), first);
    EXPECT_EQ(&coreModule(), first);
    EXPECT_FALSE(moduleLoaded(QStringLiteral("vxnosuchmodule")));
    EXPECT_THROW(moduleEntries(QStringLiteral("vxnosuchmodule")), ModuleError);
    // A failed load must not leave the name marked as loaded.
    EXPECT_FALSE(moduleLoaded(QStringLiteral("vxnosuchmodule")));
}
