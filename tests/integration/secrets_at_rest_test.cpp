// What stays on disk and what the servers are told about the machine: the
// profile's folders and files are the user's alone whatever the umask, the
// device id is this program's own derivation of the machine id, and a
// picture address from the server is loaded only from where it may be.

#include "Outcome.h"
#include "api/NetworkPolicy.h"
#include "db/MyAppDatabase.h"
#include "foundation/DeviceInfo.h"
#include "foundation/Profile.h"
#include "foundation/SecretProtector.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zeltra;

namespace {

int modeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return int(st.st_mode & 07777);
}

}  // namespace

TEST(SecretsAtRest, FoldersAre0700AndFiles0600WhateverTheUmask) {
    const mode_t old = ::umask(0);  // the most open umask there is
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString folder = root.path() + QStringLiteral("/profile");
    Profile::init(folder);
    AppSettings::setValue(QStringLiteral("secrets/useKeyring"), false);
    {
        auto db = MyAppDatabase::open();
        db->connection().exec(QStringLiteral("CREATE TABLE IF NOT EXISTS t(x)"));
        db->connection().exec(QStringLiteral("INSERT INTO t VALUES (1)"));
        auto& secrets = SecretProtector::instance();
        secrets.clearKey();
        secrets.loadKey();
        secrets.protect(QStringLiteral("owner123"));

        const QString dbFile = Profile::current().databasesFolder() + QStringLiteral("/tolvamir.db");
        EXPECT_EQ(modeOf(folder), 0700);
        EXPECT_EQ(modeOf(Profile::current().databasesFolder()), 0700);
        EXPECT_EQ(modeOf(dbFile), 0600);
        EXPECT_EQ(modeOf(dbFile + QStringLiteral("-wal")), 0600);
        EXPECT_EQ(modeOf(dbFile + QStringLiteral("-shm")), 0600);
        EXPECT_EQ(modeOf(Profile::current().keyFile()), 0600);
    }
    SecretProtector::instance().clearKey();
    Profile::init();
    ::umask(old);
}

TEST(SecretsAtRest, TheDeviceIdIsAKeyedHashOfTheMachineId) {
    const QString machine = QStringLiteral("0f3e9a5b2c7d4e18a6b9c0d1e2f30415");
    const QString id = DeviceInfoUpdate::appSpecificId(machine);
    EXPECT_EQ(id.size(), 32);
    EXPECT_EQ(id, DeviceInfoUpdate::appSpecificId(machine));  // the same on every run
    EXPECT_NE(id, machine);
    EXPECT_NE(id, DeviceInfoUpdate::appSpecificId(QStringLiteral("0f3e9a5b2c7d4e18a6b9c0d1e2f30416")));
    // What the servers are told is never the machine's own id.
    QFile f(QStringLiteral("/etc/machine-id"));
    if (f.open(QIODevice::ReadOnly)) {
        const QString raw = QString::fromLatin1(f.readLine()).trimmed();
        EXPECT_NE(DeviceInfoUpdate::get().deviceId, raw);
        EXPECT_EQ(DeviceInfoUpdate::get().deviceId, DeviceInfoUpdate::appSpecificId(raw));
    }
}

TEST(SecretsAtRest, APictureIsLoadedOnlyOverHttpsOrFromThisMachine) {
    const struct {
        const char* given;
        const char* loaded;
    } cases[] = {
        {"https://pay.example.com/logo.png", "https://pay.example.com/logo.png"},
        {"http://127.0.0.1:5080/logo.png", "http://127.0.0.1:5080/logo.png"},
        {"http://localhost/logo.png", "http://localhost/logo.png"},
        {"http://pay.example.com/logo.png", ""},
        {"file:///etc/passwd", ""},
        {"file:///home/user/.local/share/zeltra/master.key", ""},
        {"data:image/png;base64,AAAA", ""},
        {"qrc:/icons/app.svg", ""},
        {"ftp://pay.example.com/logo.png", ""},
        {"/images/logo.png", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(loadablePicture(QString::fromLatin1(c.given)), QString::fromLatin1(c.loaded))
            << c.given;
}
