// The Configuration screen: the age texts, the first visit's load and a
// later visit that runs nothing, the data sources (an address missing, one
// too long for its column), the base directory line, the index rows, and
// Refresh index with its spinner whatever the refresh says, also when the
// screen goes while it runs.

#include "AppModel.h"
#include "Localizer.h"
#include "config/ConfigView.h"
#include "config/ElidedValueField.h"
#include "widgets/Palette.h"
#include "widgets/ProgressSpinner.h"

#include "GuiTestSupport.h"

#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace ReveZE;
using GuiTestSupport::FakeStore;
using Query = GuiTestSupport::FakeStore::Query;
using ZelkKit::IndexStatus;
using ZelkKit::MirrorEntry;
using ZelkKit::ZelkCLIError;
using ZelkKit::ZelkCommandResult;

namespace {

const QString longAddress = QStringLiteral(
    "https://deploy:****@pkgs.rurirud.example/store/channels/stable/macos-14.5-arm64/bottles/by-sha256/");

MirrorEntry source(const char *name, const char *origin, std::optional<QString> value)
{
    MirrorEntry entry;
    entry.name = QString::fromUtf8(name);
    entry.source = QString::fromUtf8(origin);
    entry.value = std::move(value);
    return entry;
}

IndexStatus staleIndex()
{
    IndexStatus index;
    index.path = QStringLiteral("/opt/rurirud/var/index");
    index.exists = true;
    index.ageSeconds = 273600;
    index.fresh = false;
    index.maxAgeSeconds = 86400;
    index.packages = 12345;
    return index;
}

struct Fixture {
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    FakeStore *store = new FakeStore;
    std::unique_ptr<AppModel> model = std::make_unique<AppModel>(store);
    std::unique_ptr<Localizer> l = std::make_unique<Localizer>(
        AppLanguage::English, Localizer::Environment{&settings, QStringList{QStringLiteral("en-US")}});
    std::unique_ptr<ConfigView> view;

    Fixture()
    {
        store->mirror.mirrors = {
            source("index", "default", QStringLiteral("https://index.rurirud.example/zelk/v3/")),
            source("packages", "config", longAddress),
            source("proxy", "default", std::nullopt),
        };
        store->index = staleIndex();
        store->version.baseDir = QStringLiteral("/opt/rurirud");
    }
    ~Fixture()
    {
        store->release();
        QCoreApplication::processEvents();
        view.reset();
    }

    ConfigView *show(int width = 640)
    {
        view = std::make_unique<ConfigView>(*model, *l);
        view->resize(width, 600);
        view->show();
        if (!QTest::qWaitForWindowExposed(view.get()))
            return nullptr;
        return view.get();
    }
};

// The index section shows only its button row.
bool onlyButtonRow(const ConfigView *view)
{
    return !view->indexGrid()->isVisible() && view->refreshIndexButton()->isVisible();
}

} // namespace

class TestConfigView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QStandardPaths::setTestModeEnabled(true); }

    void ageText_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::addRow("0") << qint64(0) << QStringLiteral("0s");
        QTest::addRow("59") << qint64(59) << QStringLiteral("59s");
        QTest::addRow("60") << qint64(60) << QStringLiteral("1m");
        QTest::addRow("119") << qint64(119) << QStringLiteral("1m");
        QTest::addRow("3599") << qint64(3599) << QStringLiteral("59m");
        QTest::addRow("3600") << qint64(3600) << QStringLiteral("1h");
        QTest::addRow("7200") << qint64(7200) << QStringLiteral("2h");
        QTest::addRow("76 hours") << qint64(273600) << QStringLiteral("76h");
        QTest::addRow("negative") << qint64(-5) << QStringLiteral("-5s");
        QTest::addRow("very negative") << qint64(-7200) << QStringLiteral("-7200s");
    }
    void ageText()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(ConfigView::ageText(seconds), text);
    }

    void derivedTexts()
    {
        QCOMPARE(ConfigView::valueText(std::nullopt), QStringLiteral("\u2014"));
        QCOMPARE(ConfigView::valueText(QString()), QString());
        QCOMPARE(ConfigView::packagesText(1234567), QStringLiteral("1234567"));
        QVERIFY(!ConfigView::isFresh(std::nullopt));
        QVERIFY(!ConfigView::isFresh(false));
        QVERIFY(ConfigView::isFresh(true));
    }

    void firstVisitLoads()
    {
        Fixture f;
        TestSupport::await(f.model->refresh(false));
        f.store->hold({Query::Mirror, Query::IndexStatus});
        ConfigView *view = f.show();
        QVERIFY(view);
        QVERIFY(!view->isLoaded());
        QVERIFY(view->sourcesSpinner()->isVisible());
        QVERIFY(!view->sourcesGrid()->isVisible());
        QVERIFY(onlyButtonRow(view));
        QCOMPARE(view->baseDirLabel()->text(), QStringLiteral("base_dir: /opt/rurirud"));
        QVERIFY(view->baseDirLabel()->isVisible());

        f.store->release();
        QTRY_VERIFY(view->isLoaded());
        QVERIFY(!view->sourcesSpinner()->isVisible());
        QVERIFY(view->sourcesGrid()->isVisible());
        QCOMPARE(view->sourceNames().size(), 3);
        QCOMPARE(view->sourceNames().at(2)->text(), QStringLiteral("proxy"));
        QCOMPARE(view->sourceOrigins().at(1)->text(), QStringLiteral("config"));
        QCOMPARE(view->sourceValues().at(0)->shownText(), QStringLiteral("https://index.rurirud.example/zelk/v3/"));
        // A source without an address.
        QCOMPARE(view->sourceValues().at(2)->value(), QStringLiteral("\u2014"));
        QCOMPARE(view->sourceValues().at(2)->shownText(), QStringLiteral("\u2014"));
        QVERIFY(view->indexGrid()->isVisible());
        QCOMPARE(view->indexPathValue()->text(), QStringLiteral("/opt/rurirud/var/index"));
        QCOMPARE(view->indexAgeValue()->text(), QStringLiteral("76h"));
        QCOMPARE(view->indexPackagesValue()->text(), QStringLiteral("12345"));
        QCOMPARE(f.store->calls(Query::Mirror), 1);
        QCOMPARE(f.store->calls(Query::IndexStatus), 1);
        QCOMPARE(f.store->calls(Query::RefreshIndex), 0);
    }

    // Counted on the store: a later visit shows what the model has and runs
    // nothing until a button is pressed.
    void secondVisitRunsNothing()
    {
        Fixture f;
        QVERIFY(TestSupport::await(f.model->refreshMirrorAndIndex()));
        ConfigView *view = f.show();
        QVERIFY(view);
        QVERIFY(view->isLoaded());
        QCOMPARE(view->sourceNames().size(), 3);
        QVERIFY(view->indexGrid()->isVisible());
        QCoreApplication::processEvents();
        QCOMPARE(f.store->calls(Query::Mirror), 1);
        QCOMPARE(f.store->calls(Query::IndexStatus), 1);

        QTest::mouseClick(view->refreshButton(), Qt::LeftButton);
        QTRY_COMPARE(f.store->calls(Query::IndexStatus), 2);
        QCOMPARE(f.store->calls(Query::Mirror), 2);
        QCOMPARE(f.store->calls(Query::RefreshIndex), 0);
        QTest::mouseClick(view->refreshIndexButton(), Qt::LeftButton);
        QTRY_COMPARE(f.store->calls(Query::IndexStatus), 3);
        QCOMPARE(f.store->calls(Query::RefreshIndex), 1);
        QCOMPARE(f.store->calls(Query::Mirror), 2);
    }

    void failedFirstSourcesQuery()
    {
        Fixture f;
        f.store->fail(Query::Mirror, ZelkCLIError::commandFailed(1, QStringLiteral("zelk mirror: config unreadable")));
        ConfigView *view = f.show();
        QVERIFY(view);
        QTRY_VERIFY(view->isLoaded());
        QCOMPARE(f.model->errorMessage(), std::optional<QString>(QStringLiteral("zelk mirror: config unreadable")));
        QVERIFY(view->sourcesSpinner()->isVisible());
        QVERIFY(!view->sourcesGrid()->isVisible());
        QVERIFY(onlyButtonRow(view));
        QVERIFY(view->refreshIndexButton()->isEnabled());
    }

    void baseDirLineOnlyWithABaseDirectory()
    {
        Fixture f;
        f.store->version.baseDir = std::nullopt;
        TestSupport::await(f.model->refresh(false));
        ConfigView *view = f.show();
        QVERIFY(view);
        QVERIFY(!view->baseDirLabel()->isVisible());
        // No version record at all: no line either.
        Fixture g;
        QVERIFY(g.show());
        QVERIFY(!g.view->baseDirLabel()->isVisible());
    }

    void indexRows_data()
    {
        QTest::addColumn<int>("fresh");  // -1: zelk does not say
        QTest::addColumn<bool>("withAgeAndCount");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("green");
        QTest::addRow("fresh") << 1 << true << QStringLiteral("up to date") << true;
        QTest::addRow("stale") << 0 << true << QStringLiteral("stale") << false;
        QTest::addRow("freshness unknown") << -1 << false << QStringLiteral("stale") << false;
    }
    void indexRows()
    {
        QFETCH(int, fresh);
        QFETCH(bool, withAgeAndCount);
        QFETCH(QString, state);
        QFETCH(bool, green);
        Fixture f;
        f.store->index.fresh = fresh < 0 ? std::nullopt : std::optional<bool>(fresh == 1);
        if (!withAgeAndCount) {
            f.store->index.ageSeconds = std::nullopt;
            f.store->index.packages = std::nullopt;
        }
        ConfigView *view = f.show();
        QVERIFY(view);
        QTRY_VERIFY(view->isLoaded());
        QCOMPARE(view->indexStateValue()->text(), state);
        QCOMPARE(view->indexStateValue()->palette().color(QPalette::WindowText),
                 green ? Palette::green() : Palette::orange());
        QCOMPARE(view->indexAgeValue()->isVisible(), withAgeAndCount);
        QCOMPARE(view->indexPackagesValue()->isVisible(), withAgeAndCount);
        QVERIFY(view->indexPathValue()->isVisible());
    }

    void longAddressIsShortenedButCopiedWhole()
    {
        Fixture f;
        ConfigView *view = f.show(420);
        QVERIFY(view);
        QTRY_VERIFY(view->isLoaded());
        ElidedValueField *field = view->sourceValues().at(1);
        QCOMPARE(field->value(), longAddress);
        QVERIFY2(field->shownText().contains(QStringLiteral("\u2026")), qPrintable(field->shownText()));
        QVERIFY(field->shownText().startsWith(QStringLiteral("https://")));
        QVERIFY(field->shownText().endsWith(QStringLiteral("/")));
        QVERIFY(field->isReadOnly());
        // Copy without a selection gives the whole address.
        field->setFocus();
        QCoreApplication::processEvents();
        QTest::keySequence(field, QKeySequence::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text(), longAddress);
        // While focused it holds the whole address, so a selection is of it.
        if (field->hasFocus()) {
            QCOMPARE(field->shownText(), longAddress);
            field->selectAll();
            field->copy();
            QCOMPARE(QGuiApplication::clipboard()->text(), longAddress);
        }
    }

    // The button goes back to normal whatever the refresh says; a refresh
    // that exited non-zero is reported, and the index status is read again.
    void refreshIndex_data()
    {
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("stderrText");
        QTest::addColumn<bool>("cannotStart");
        QTest::addColumn<bool>("statusFails");
        QTest::addColumn<int>("statusReads");
        QTest::addColumn<QString>("error");
        QTest::addRow("refreshed") << 0 << QString() << false << false << 2 << QString();
        QTest::addRow("cannot start") << 0 << QString() << true << false << 1
                                      << QStringLiteral("Could not start `zelk`: gone");
        QTest::addRow("another zelk holds the lock")
            << 1 << QStringLiteral("zelk index refresh: another zelk (pid 4242) is changing this install\n") << false
            << false << 2 << QStringLiteral("zelk index refresh: another zelk (pid 4242) is changing this install");
        QTest::addRow("failed without a word") << 6 << QString() << false << false << 2
                                               << QStringLiteral("`zelk` exited with status 6.");
        QTest::addRow("failed, then the status read failed")
            << 1 << QStringLiteral("network is unreachable") << false << true << 2
            << QStringLiteral("Could not read `zelk` output: index.json: bad");
    }
    void refreshIndex()
    {
        QFETCH(int, exitCode);
        QFETCH(QString, stderrText);
        QFETCH(bool, cannotStart);
        QFETCH(bool, statusFails);
        QFETCH(int, statusReads);
        QFETCH(QString, error);

        Fixture f;
        QVERIFY(TestSupport::await(f.model->refreshMirrorAndIndex()));
        ConfigView *view = f.show();
        QVERIFY(view);
        f.store->indexRefresh = ZelkCommandResult{QString(), stderrText, exitCode, false};
        if (cannotStart)
            f.store->fail(Query::RefreshIndex, ZelkCLIError::launchFailed(QStringLiteral("gone")));
        if (statusFails)
            f.store->fail(Query::IndexStatus, ZelkCLIError::decodeFailed(QStringLiteral("index.json: bad")));
        f.store->index.fresh = true;
        f.store->hold(Query::RefreshIndex);

        QVERIFY(!view->refreshIndexSpinner()->isVisible());
        QTest::mouseClick(view->refreshIndexButton(), Qt::LeftButton);
        QVERIFY(view->isRefreshingIndex());
        QVERIFY(!view->refreshIndexButton()->isEnabled());
        QVERIFY(view->refreshIndexSpinner()->isVisible());
        QVERIFY(view->refreshIndexSpinner()->geometry().right() < view->refreshIndexButton()->geometry().left());

        f.store->release();
        QTRY_VERIFY(!view->isRefreshingIndex());
        QVERIFY(view->refreshIndexButton()->isEnabled());
        QVERIFY(!view->refreshIndexSpinner()->isVisible());
        QCOMPARE(f.store->calls(Query::IndexStatus), statusReads);
        QCOMPARE(f.model->errorMessage(), error.isEmpty() ? std::nullopt : std::optional<QString>(error));
        const bool reread = statusReads == 2 && !statusFails;
        QCOMPARE(view->indexStateValue()->text(), reread ? QStringLiteral("up to date") : QStringLiteral("stale"));
    }

    void refreshIndexGoesOnWhenTheScreenGoes()
    {
        Fixture f;
        QVERIFY(TestSupport::await(f.model->refreshMirrorAndIndex()));
        QVERIFY(f.show());
        f.store->index.fresh = true;
        f.store->hold(Query::RefreshIndex);
        QTest::mouseClick(f.view->refreshIndexButton(), Qt::LeftButton);
        f.view.reset();
        f.store->release();
        QTRY_COMPARE(f.model->indexStatus()->fresh, std::optional<bool>(true));
        // A new visit starts without a refresh of its own.
        ConfigView *view = f.show();
        QVERIFY(view);
        QVERIFY(!view->isRefreshingIndex());
        QVERIFY(view->refreshIndexButton()->isEnabled());
    }

    void textsFollowTheLanguage()
    {
        Fixture f;
        ConfigView *view = f.show();
        QVERIFY(view);
        QTRY_VERIFY(view->isLoaded());
        f.l->setLanguage(AppLanguage::ChineseSimplified);
        QCOMPARE(view->navigationTitle(), QStringLiteral("配置"));
        QCOMPARE(view->refreshIndexButton()->text(), QStringLiteral("刷新索引"));
        QCOMPARE(view->refreshIndexButton()->accessibleName(), QStringLiteral("刷新索引"));
        QCOMPARE(view->indexStateValue()->text(), QStringLiteral("已过期"));
        // The unit letters stay.
        QCOMPARE(view->indexAgeValue()->text(), QStringLiteral("76h"));
        QCOMPARE(view->sourceNames().size(), 3);
    }
};

REVEZE_GUI_TEST_MAIN(TestConfigView)
#include "tst_configview.moc"
