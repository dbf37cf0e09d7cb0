/*
 * Tests UserDefaults, a persistent key-value store: where its standard instance keeps its file,
 * how a value of one type reads through the accessors of other types, and how missing or removed
 * keys read. Each value is checked both on the standard instance and on a second instance opened
 * on a copy of its file, so each accessor must convert from text the same way it converts from the
 * stored type. All three tests share the standard instance, and each one writes its own keys.
 */
#include "platform/ui/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korv::platform;

TEST(UserDefaults, LivesUnderTheConfigFolder)
{
    UserDefaults& defaults = UserDefaults::standard();
    // The value comes first and the key second. Writing a value makes sure the file exists before
    // its path is checked.
    defaults.setString(QStringLiteral("/Photos/out"), QStringLiteral("placeTest"));
    const QString expected =
        QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath(QStringLiteral("TessvikAppCom/Korvalume.conf"));
    EXPECT_EQ(QFileInfo(defaults.fileName()).absoluteFilePath(), QFileInfo(expected).absoluteFilePath());
    EXPECT_TRUE(QFileInfo::exists(expected));
}

TEST(UserDefaults, ValuesRoundTripThroughTheFile)
{
    UserDefaults& defaults = UserDefaults::standard();
    // The length is given explicitly because the literal contains a NUL byte, so all 14 bytes are
    // stored.
    const QByteArray bookmark("\x00\x01\xff bookmark \n", 14);
    defaults.setString(QStringLiteral("/Volumes/Photos/Support"), QStringLiteral("SupportFilesDestination"));
    defaults.setData(bookmark, QStringLiteral("bookmarkTest"));
    defaults.setBool(true, QStringLiteral("boolTest"));
    defaults.setInteger(-42, QStringLiteral("integerTest"));
    defaults.setDouble(2.5, QStringLiteral("doubleTest"));
    defaults.setString(QStringLiteral("12abc"), QStringLiteral("numericTextTest"));
    defaults.setString(QStringLiteral("NO"), QStringLiteral("noTest"));
    defaults.setObject(QStringList{QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("listTest"));

    // Read back by the standard object, and from a copy of the file as the next run of the
    // program reads it: there the values have lost their types and are texts.
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("copy.conf"));
    ASSERT_TRUE(QFile::copy(defaults.fileName(), copy));
    UserDefaults nextRun(copy);
    for (const UserDefaults* d : {&defaults, static_cast<UserDefaults*>(&nextRun)}) {
        EXPECT_EQ(d->stringForKey(QStringLiteral("SupportFilesDestination")), QStringLiteral("/Volumes/Photos/Support"));
        EXPECT_EQ(d->dataForKey(QStringLiteral("bookmarkTest")), bookmark);
        // Binary data has no string form and reads as an empty string.
        EXPECT_EQ(d->stringForKey(QStringLiteral("bookmarkTest")), QString());
        EXPECT_TRUE(d->boolForKey(QStringLiteral("boolTest")));
        // A true bool reads as the integer 1 and the string "1".
        EXPECT_EQ(d->integerForKey(QStringLiteral("boolTest")), 1);
        EXPECT_EQ(d->stringForKey(QStringLiteral("boolTest")), QStringLiteral("1"));
        EXPECT_EQ(d->integerForKey(QStringLiteral("integerTest")), -42);
        EXPECT_EQ(d->stringForKey(QStringLiteral("integerTest")), QStringLiteral("-42"));
        EXPECT_TRUE(d->boolForKey(QStringLiteral("integerTest")));
        EXPECT_DOUBLE_EQ(d->doubleForKey(QStringLiteral("doubleTest")), 2.5);
        // The double 2.5 reads as the integer 2 and the string "2.5".
        EXPECT_EQ(d->integerForKey(QStringLiteral("doubleTest")), 2);
        EXPECT_EQ(d->stringForKey(QStringLiteral("doubleTest")), QStringLiteral("2.5"));
        // "12abc" reads as the integer 12 from its leading digits, and as true.
        EXPECT_EQ(d->integerForKey(QStringLiteral("numericTextTest")), 12);
        EXPECT_TRUE(d->boolForKey(QStringLiteral("numericTextTest")));
        // The text "NO" reads as false.
        EXPECT_FALSE(d->boolForKey(QStringLiteral("noTest")));
        EXPECT_EQ(d->objectForKey(QStringLiteral("listTest")).toStringList(),
                  (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        // A list has no string form, and a plain string has no data form.
        EXPECT_EQ(d->stringForKey(QStringLiteral("listTest")), QString());
        EXPECT_EQ(d->dataForKey(QStringLiteral("SupportFilesDestination")), QByteArray());
    }
}

TEST(UserDefaults, MissingAndRemovedKeysReadAsNothing)
{
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setString(QStringLiteral("x"), QStringLiteral("removeTest"));
    EXPECT_TRUE(defaults.contains(QStringLiteral("removeTest")));
    defaults.removeObjectForKey(QStringLiteral("removeTest"));
    defaults.setInteger(3, QStringLiteral("invalidTest"));
    // Setting an invalid QVariant removes the key, just as removeObjectForKey does.
    defaults.setObject(QVariant(), QStringLiteral("invalidTest"));

    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("copy.conf"));
    ASSERT_TRUE(QFile::copy(defaults.fileName(), copy));
    UserDefaults fresh(copy);
    // A removed key, a key cleared with an invalid value and a key never set all read the same:
    // not contained, an invalid object, and empty or zero from each typed accessor.
    for (const QString& key : {QStringLiteral("removeTest"), QStringLiteral("invalidTest"), QStringLiteral("neverSet")}) {
        EXPECT_FALSE(fresh.contains(key));
        EXPECT_FALSE(fresh.objectForKey(key).isValid());
        EXPECT_EQ(fresh.stringForKey(key), QString());
        EXPECT_EQ(fresh.dataForKey(key), QByteArray());
        EXPECT_FALSE(fresh.boolForKey(key));
        EXPECT_EQ(fresh.integerForKey(key), 0);
        EXPECT_DOUBLE_EQ(fresh.doubleForKey(key), 0.0);
    }
    // synchronize answers true on an instance opened on a copied file.
    EXPECT_TRUE(fresh.synchronize());
}
