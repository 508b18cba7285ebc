#pragma once

// The records zelk-sim keeps in its state directory, one JSON file per kind:
//
//   config.json     what this zelk is (version, protocol, platform, base dir)
//   catalog.json    the package index: every package with its versions
//   installed.json  what is installed, with why, when and by whom
//   mirrors.json    the data sources, with their real (unmasked) addresses
//   index.json      the state of the local index (when it was refreshed)
//   doctor.json     findings the doctor always reports (others are computed)
//   downloads.json  partial downloads that `--continue` resumes
//
// These are zelk-sim's own formats; what zelk prints is built from them by
// QueryCommands and OperationRunner. Reading is lenient (a missing key gets a
// default) so that a hand-edited state keeps working. Files are read with
// simdjson and written with JsonWriter: a generated state may hold a hundred
// thousand packages.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace simdjson::dom {
class object;
}

namespace ZelkSim {

class JsonWriter;

// A deliberate failure attached to a catalog package; an operation that
// reaches the package fails in the way named here.
enum class Fault {
    none,
    network,    // the mirror cannot be reached (E_NETWORK)
    tls,        // the certificate check fails unless --skip-ssl (E_TLS)
    http,       // the server answers 503 (E_HTTP)
    data,       // the downloaded file fails its checksum (E_DATA)
    disk,       // unpacking runs out of space (E_DISK)
    permission, // the install tree is not writable (E_PERMISSION)
    crash,      // zelk dies with a text on stderr and no error event
};

Fault faultFromText(const QString &text);
QString faultText(Fault fault);

struct CatalogEntry {
    QString name;
    QString description;
    QString kind = QStringLiteral("pkg"); // "pkg" or "deps", as the catalog writes it
    QStringList versions;                 // newest first
    QString author;
    QString homepage;
    QString license;
    QString binName;
    QString minOS;                        // empty: any OS
    QStringList deps;                     // package names
    QStringList commands;
    qint64 sizeBytes = 0;
    Fault fault = Fault::none;

    QString latest() const { return versions.isEmpty() ? QString() : versions.first(); }
    bool isLibrary() const { return kind == QLatin1String("deps"); }

    static CatalogEntry fromJson(const simdjson::dom::object &object);
    void write(JsonWriter &json) const;
};

struct InstalledEntry {
    QString name;
    QString version;      // the current version
    QStringList versions; // every installed version, oldest first
    bool dependency = false; // written "dep" (true) or "pkg"
    bool requested = false;
    QString installedAt;  // RFC 3339, whole seconds, UTC
    QString arch;
    bool tree = false;
    bool linked = false;
    QString linkedVersion;
    QStringList commands;
    QStringList deps;     // name@version as resolved at install time
    qint64 sizeBytes = 0;
    QString source;       // name of the data source it came from
    QString installedBy;
    QString installedByUser;
    bool pinned = false;  // `upgrade --all` leaves it alone

    static InstalledEntry fromJson(const simdjson::dom::object &object);
    void write(JsonWriter &json) const;
};

struct MirrorSource {
    QString name;
    QString env;          // environment variable that overrides the address
    QString source;       // where the setting comes from ("config", "default", ...)
    std::optional<bool> requiresAuth;
    QString user;
    QString value;        // the real address; printed only masked

    static MirrorSource fromJson(const simdjson::dom::object &object);
    void write(JsonWriter &json) const;
};

struct IndexInfo {
    std::optional<qint64> refreshedAt; // seconds since the epoch; none: no index yet
    // A demo tree gives the age instead; seeding turns it into refreshedAt.
    std::optional<qint64> refreshedAgoSeconds;
    qint64 maxAgeSeconds = 86400;
    qint64 schema = 3;
    QString generatedAt;
    QString indexCommit;

    static IndexInfo fromJson(const simdjson::dom::object &object);
    void write(JsonWriter &json) const;
};

struct SimConfig {
    QString version;
    qint64 protocol = 1;
    QStringList capabilities;
    QString platform;
    QString osVersion;    // compared with a package's min_os
    QString arch;
    QString baseDir;

    static SimConfig fromJson(const simdjson::dom::object &object);
    void write(JsonWriter &json) const;
};

struct Finding {
    QString severity;
    QString check;
    QString detail;

    static Finding fromJson(const simdjson::dom::object &object);
    void write(JsonWriter &json) const;
};

// Compares dotted version texts numerically part by part ("13.10" > "13.9");
// a part that is not a number compares as text.
int compareVersions(const QString &a, const QString &b);

// https://user:secret@host/ -> https://user:****@host/; anything without a
// password in its authority is returned unchanged.
QString maskPassword(const QString &address);

// Path, file name and checksum of an installed build, derived from its name
// and version so that they need not be stored.
QString packagePath(const QString &baseDir, const QString &name, const QString &version);
QString packageFile(const QString &name, const QString &version, const QString &arch);
QString packageSha256(const QString &name, const QString &version);

} // namespace ZelkSim
