/*
 * Hashes one password twice to show that the salt makes the results differ, then tries the first
 * hash with right and wrong input.
 */
#include "core/Password.h"

#include <gtest/gtest.h>

TEST(Password, HashIsSaltedAndVerifies)
{
    const QString a = vx::hashPassword(QStringLiteral("kwbeto"));
    const QString b = vx::hashPassword(QStringLiteral("kwbeto"));
    EXPECT_NE(a, b);
    EXPECT_FALSE(a.contains(QStringLiteral("kwbeto")));
    EXPECT_TRUE(a.startsWith(QStringLiteral("$argon2id$")));
    EXPECT_LE(a.size(), 128);
    EXPECT_TRUE(vx::verifyPassword(a, QStringLiteral("kwbeto")));
    EXPECT_FALSE(vx::verifyPassword(a, QStringLiteral("KWBETO")));
    EXPECT_FALSE(vx::verifyPassword(a, QString()));
    EXPECT_FALSE(vx::verifyPassword(QString(), QStringLiteral("kwbeto")));
    // Plain text in place of a hash must fail, even when it equals the password.
    EXPECT_FALSE(vx::verifyPassword(QStringLiteral("kwbeto"), QStringLiteral("kwbeto")));
}
