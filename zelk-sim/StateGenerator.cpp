#include "StateGenerator.h"

#include "EventWriter.h"
#include "SimRecords.h"
#include "StateStore.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace ZelkSim {

namespace {

// splitmix64: small, fast and the same everywhere.
class Random
{
public:
    explicit Random(quint64 seed) : m_state(seed) {}

    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Uniform in [0, bound).
    qsizetype below(qsizetype bound) { return bound <= 0 ? 0 : qsizetype(next() % quint64(bound)); }
    template<typename T, qsizetype N>
    const T &pick(const T (&items)[N]) { return items[below(N)]; }

private:
    quint64 m_state;
};

const char *const syllables[] = {"zor", "qua", "lim", "fen", "tri", "vex", "mon", "dal", "kes", "pyr", "nul", "gor",
                                 "sel", "bri", "cax", "jun", "hol", "wex", "rin", "tas", "ob", "ul", "ax", "em"};
const char *const suffixes[] = {"", "", "", "ctl", "d", "fs", "kit", "io", "sh", "db", "x", "tool", "lint", "fmt"};
const char *const adjectives[] = {"fast", "small", "portable", "incremental", "parallel", "friendly", "minimal",
                                  "streaming", "secure", "declarative", "interactive", "lightweight"};
const char *const nouns[] = {"JSON processor", "file finder", "archive tool", "terminal multiplexer", "HTTP client",
                             "build system", "disk usage viewer", "log analyser", "diff viewer", "task runner",
                             "key-value store", "image optimiser", "spell checker", "process monitor"};
const char *const libraryNouns[] = {"compression library", "regular expression library", "TLS library",
                                    "Unicode support library", "image codec", "event loop library",
                                    "database driver", "font rendering library", "XML parser"};
const char *const licenses[] = {"MIT", "BSD-2-Clause", "Apache-2.0", "GPL-3.0-or-later", "MPL-2.0", "ISC"};

QString latin(const char *text)
{
    return QString::fromLatin1(text);
}

QString versionText(Random &random)
{
    return QStringLiteral("%1.%2.%3").arg(random.below(5)).arg(random.below(20)).arg(random.below(10));
}

QString makeName(Random &random, bool library, QSet<QString> &taken)
{
    QString name = library ? QStringLiteral("lib") : QString();
    const qsizetype parts = 2 + random.below(2);
    for (qsizetype i = 0; i < parts; ++i)
        name += latin(random.pick(syllables));
    if (!library)
        name += latin(random.pick(suffixes));
    if (taken.contains(name)) {
        qsizetype n = 2;
        while (taken.contains(name + QLatin1Char('-') + QString::number(n)))
            ++n;
        name += QLatin1Char('-') + QString::number(n);
    }
    taken.insert(name);
    return name;
}

} // namespace

int StateGenerator::run(const QStringList &arguments)
{
    Options options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &name = arguments.at(i);
        if (i + 1 >= arguments.size()) {
            printErr(QStringLiteral("zelk-sim generate: %1 needs a value\n").arg(name));
            return 2;
        }
        const QString value = arguments.at(++i);
        bool ok = true;
        if (name == QLatin1String("--catalog"))
            options.catalog = value.toLongLong(&ok);
        else if (name == QLatin1String("--installed"))
            options.installed = value.toLongLong(&ok);
        else if (name == QLatin1String("--seed"))
            options.seed = value.toULongLong(&ok);
        else if (name == QLatin1String("--out"))
            options.out = value;
        else if (name == QLatin1String("--hub-dependents"))
            options.hubDependents = value.toLongLong(&ok);
        else if (name == QLatin1String("--hub-dependencies"))
            options.hubDependencies = value.toLongLong(&ok);
        else
            ok = false;
        if (!ok) {
            printErr(QStringLiteral("zelk-sim generate: invalid option %1 %2\n").arg(name, value));
            return 2;
        }
    }
    if (options.out.isEmpty() || options.catalog < 1 || options.installed < 0 || options.installed > options.catalog
        || options.hubDependents < 0 || options.hubDependencies < 0
        || options.hubDependents + options.hubDependencies > options.installed) {
        printErr(QStringLiteral("usage: zelk-sim generate --catalog N --installed M --out DIR [--seed S]\n"
                                "                         [--hub-dependents D] [--hub-dependencies E]\n"
                                "       (1 <= N, 0 <= M <= N, D + E <= M)\n"));
        return 2;
    }
    try {
        write(options);
    } catch (const StateError &error) {
        printErr(QStringLiteral("zelk-sim generate: %1\n").arg(error.message()));
        return 1;
    }
    printOut(QStringLiteral("wrote %1 catalog packages, %2 installed, to %3\n")
                 .arg(options.catalog)
                 .arg(options.installed)
                 .arg(QDir(options.out).absolutePath()));
    if (options.hasHub())
        printOut(QStringLiteral("hub %1: %2 dependents, %3 dependencies\n")
                     .arg(hubName())
                     .arg(options.hubDependents)
                     .arg(options.hubDependencies));
    return 0;
}

QString StateGenerator::hubName()
{
    return QStringLiteral("libhub");
}

void StateGenerator::write(const Options &options)
{
    const QString out = QDir(options.out).absolutePath();
    if (!QDir().mkpath(out))
        throw StateError(StateError::Kind::permission, QStringLiteral("cannot create %1").arg(out));
    if (!QDir(out).isEmpty() && !QFileInfo::exists(out + QLatin1String("/config.json")))
        throw StateError(StateError::Kind::damaged,
                         QStringLiteral("%1 holds other files; give an empty directory or an earlier state").arg(out));

    Random random(options.seed);
    QSet<QString> taken;
    QList<CatalogEntry> catalog;
    catalog.reserve(options.catalog);
    QList<qsizetype> libraries; // catalog positions of libraries, in order

    // Every catalog package is installed when its position falls on the
    // installed stride, spreading the installed ones over the whole catalog.
    QList<bool> isInstalled(options.catalog, false);
    for (qsizetype i = 0; i < options.installed; ++i)
        isInstalled[i * options.catalog / options.installed] = true;
    QList<qsizetype> installedLibraries;

    for (qsizetype i = 0; i < options.catalog; ++i) {
        CatalogEntry entry;
        const bool library = random.below(10) < 3;
        entry.name = makeName(random, library, taken);
        entry.kind = library ? QStringLiteral("deps") : QStringLiteral("pkg");
        entry.description = library ? QStringLiteral("A %1").arg(latin(random.pick(libraryNouns)))
                                    : QStringLiteral("A %1 %2").arg(latin(random.pick(adjectives)), latin(random.pick(nouns)));
        const qsizetype versionCount = 1 + random.below(4);
        QString newest = versionText(random);
        entry.versions.append(newest);
        for (qsizetype v = 1; v < versionCount; ++v) {
            const QString older = QStringLiteral("%1.%2").arg(newest.section(QLatin1Char('.'), 0, 0)).arg(v - 1) + QLatin1String(".0");
            if (compareVersions(older, newest) < 0 && !entry.versions.contains(older))
                entry.versions.append(older);
        }
        entry.author = QStringLiteral("The %1 developers").arg(entry.name);
        entry.homepage = QStringLiteral("https://%1.example.org/").arg(entry.name);
        entry.license = latin(random.pick(licenses));
        if (!library) {
            entry.binName = entry.name;
            entry.commands = {entry.name};
        }
        entry.sizeBytes = 200 * 1024 + qint64(random.below(40 * 1024 * 1024));

        // Dependencies point backwards only (no cycles); installed packages
        // depend on installed libraries only, so the tree is consistent.
        const QList<qsizetype> &pool = isInstalled[i] ? installedLibraries : libraries;
        const qsizetype depCount = pool.isEmpty() ? 0 : random.below(4);
        for (qsizetype d = 0; d < depCount; ++d) {
            const QString dep = catalog.at(pool.at(random.below(pool.size()))).name;
            if (!entry.deps.contains(dep))
                entry.deps.append(dep);
        }
        if (library) {
            libraries.append(i);
            if (isInstalled[i])
                installedLibraries.append(i);
        }
        catalog.append(entry);
    }

    QHash<QString, qsizetype> positions;
    positions.reserve(catalog.size());
    for (qsizetype i = 0; i < catalog.size(); ++i)
        positions.insert(catalog.at(i).name, i);

    const qint64 epoch = QDateTime(QDate(2024, 1, 8), QTime(9, 0), Qt::UTC).toSecsSinceEpoch();
    QList<InstalledEntry> installed;
    installed.reserve(options.installed);
    qsizetype count = 0;
    for (qsizetype i = 0; i < options.catalog; ++i) {
        if (!isInstalled[i])
            continue;
        const CatalogEntry &entry = catalog.at(i);
        InstalledEntry package;
        package.name = entry.name;
        // Every seventh installed package with an older version is outdated.
        const bool outdated = count % 7 == 3 && entry.versions.size() > 1;
        package.version = outdated ? entry.versions.at(1) : entry.latest();
        package.versions = {package.version};
        package.dependency = entry.isLibrary();
        package.requested = !entry.isLibrary();
        package.installedAt = QDateTime::fromSecsSinceEpoch(epoch + count * 5437, Qt::UTC).toString(Qt::ISODate);
        package.arch = QStringLiteral("arm64");
        package.linked = true;
        package.linkedVersion = package.version;
        package.commands = entry.commands;
        for (const QString &dep : entry.deps) {
            const auto target = positions.constFind(dep);
            package.deps.append(target == positions.cend() ? dep : dep + QLatin1Char('@') + catalog.at(*target).latest());
        }
        package.sizeBytes = entry.sizeBytes;
        package.source = QStringLiteral("packages");
        package.installedBy = QStringLiteral("zelk install ") + entry.name;
        package.installedByUser = QStringLiteral("builder");
        installed.append(package);
        ++count;
    }

    if (options.hasHub()) {
        // One more installed library, after everything else: it depends on
        // the first installed packages and the last ones depend on it.
        QString name = hubName();
        for (qsizetype n = 2; taken.contains(name); ++n)
            name = hubName() + QLatin1Char('-') + QString::number(n);
        taken.insert(name);
        CatalogEntry hub;
        hub.name = name;
        hub.kind = QStringLiteral("deps");
        hub.description = QStringLiteral("A support library that much of the installation needs");
        hub.versions = {QStringLiteral("2.4.1"), QStringLiteral("2.3.0")};
        hub.author = QStringLiteral("The %1 developers").arg(name);
        hub.homepage = QStringLiteral("https://%1.example.org/").arg(name);
        hub.license = QStringLiteral("MIT");
        hub.sizeBytes = 3 * 1024 * 1024;
        InstalledEntry package;
        package.name = name;
        package.version = hub.latest();
        package.versions = {package.version};
        package.dependency = true;
        package.requested = false;
        package.installedAt = QDateTime::fromSecsSinceEpoch(epoch + count * 5437, Qt::UTC).toString(Qt::ISODate);
        package.arch = QStringLiteral("arm64");
        package.linked = true;
        package.linkedVersion = package.version;
        package.sizeBytes = hub.sizeBytes;
        package.source = QStringLiteral("packages");
        package.installedBy = QStringLiteral("zelk install");
        package.installedByUser = QStringLiteral("builder");
        for (qsizetype i = 0; i < options.hubDependencies; ++i) {
            const InstalledEntry &target = installed.at(i);
            hub.deps.append(target.name);
            package.deps.append(target.name + QLatin1Char('@') + target.version);
        }
        const QString pinned = name + QLatin1Char('@') + hub.latest();
        for (qsizetype i = installed.size() - options.hubDependents; i < installed.size(); ++i) {
            InstalledEntry &dependent = installed[i];
            dependent.deps.append(pinned);
            CatalogEntry &entry = catalog[positions.value(dependent.name)];
            entry.deps.append(name);
        }
        catalog.append(hub);
        installed.append(package);
    }

    SimConfig config;
    config.version = QStringLiteral("0.9.4");
    config.protocol = 1;
    config.capabilities = {QStringLiteral("json-progress"), QStringLiteral("status"), QStringLiteral("doctor")};
    config.platform = QStringLiteral("macos-14.5-arm64");
    config.osVersion = QStringLiteral("14.5");
    config.arch = QStringLiteral("arm64");
    config.baseDir = QStringLiteral("/opt/rurirud");

    MirrorSource index;
    index.name = QStringLiteral("index");
    index.env = QStringLiteral("ZELK_INDEX_URL");
    index.source = QStringLiteral("default");
    index.requiresAuth = false;
    index.value = QStringLiteral("https://index.rurirud.example/zelk/");
    MirrorSource packages;
    packages.name = QStringLiteral("packages");
    packages.env = QStringLiteral("ZELK_MIRROR");
    packages.source = QStringLiteral("config");
    packages.requiresAuth = true;
    packages.user = QStringLiteral("bench");
    packages.value = QStringLiteral("https://bench:generated-secret@pkgs.rurirud.example/store/");

    IndexInfo indexInfo;
    indexInfo.refreshedAt = epoch + 86400 * 30;
    indexInfo.maxAgeSeconds = 86400;
    indexInfo.schema = 3;
    indexInfo.generatedAt = QDateTime::fromSecsSinceEpoch(*indexInfo.refreshedAt, Qt::UTC).toString(Qt::ISODate);
    indexInfo.indexCommit = QStringLiteral("%1").arg(options.seed * 2654435761ULL % 0xFFFFFFFFFFULL, 10, 16, QLatin1Char('0'));

    const QList<Finding> findings{
        {QStringLiteral("warning"), QStringLiteral("cache"), QStringLiteral("the download cache holds files of removed versions")},
        {QStringLiteral("info"), QStringLiteral("generated"), QStringLiteral("this state was written by zelk-sim generate")},
    };

    StateStore store(out);
    store.saveCatalog(catalog);
    store.saveInstalled(installed);
    store.saveMirrors({index, packages});
    store.saveIndex(indexInfo);
    store.saveFixedFindings(findings);
    store.savePartialDownloads({});
    // Last, as in a seeded directory: config.json marks the tree complete.
    store.saveConfig(config);
}

} // namespace ZelkSim
