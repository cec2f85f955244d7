// The update channel against a feed server of our own on the loopback interface: outcomes of checks the
// user started and of automatic ones, the limits that keep a bad server harmless, and the schedule.
#include "services/AppcastUpdateChannel.h"

#include "services/BuildInfo.h"
#include "services/UpdateFeed.h"
#include "support/LogCapture.h"

#include "LocalHttpServer.h"
#include "QStringPrinting.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Failure = UpdateChannel::Failure;

QByteArray feedOf(const char* version, const char* link) {
    return QByteArray(R"({"items":[{"version":")") + version + R"(","link":")" + link + R"("}]})";
}

// What a check told its listeners.
struct Outcome {
    enum class Kind { none, available, upToDate, failed };
    Kind kind = Kind::none;
    QString version;
    QUrl link;
    std::optional<Failure> failure;

    static Outcome available(const QString& v, const QUrl& l) {
        return {Kind::available, v, l, std::nullopt};
    }
    static Outcome upToDate() { return {Kind::upToDate, {}, {}, std::nullopt}; }
    static Outcome failed(Failure f) { return {Kind::failed, {}, {}, f}; }
    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* os) {
    static const char* kinds[] = {"none", "available", "upToDate", "failed"};
    *os << kinds[int(o.kind)] << ' ' << o.version.toStdString() << ' ' << o.link.toString().toStdString();
    if (o.failure) {
        *os << " failure " << int(*o.failure);
    }
}

// Records every outcome signal of a channel, in order.
class OutcomeRecorder {
public:
    explicit OutcomeRecorder(UpdateChannel& channel) {
        QObject::connect(
            &channel, &UpdateChannel::updateAvailable, &m_context,
            [this](const QString& v, const QUrl& l) { outcomes.push_back(Outcome::available(v, l)); });
        QObject::connect(&channel, &UpdateChannel::upToDate, &m_context,
                         [this] { outcomes.push_back(Outcome::upToDate()); });
        QObject::connect(&channel, &UpdateChannel::checkFailed, &m_context,
                         [this](Failure f, const QString& reason) {
                             outcomes.push_back(Outcome::failed(f));
                             reasons << reason;
                         });
    }
    Outcome only() const { return outcomes.size() == 1 ? outcomes.front() : Outcome{}; }

    std::vector<Outcome> outcomes;
    QStringList reasons;

private:
    QObject m_context;
};

class AppcastUpdateChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_server.isListening());
        m_server.route("/newer", LocalHttpServer::respond(200, feedOf("1.3.0", "https://example.org/1.3.0")));
        m_server.route("/same", LocalHttpServer::respond(200, feedOf("1.2", "https://example.org/1.2")));
        m_server.route("/older", LocalHttpServer::respond(200, feedOf("1.1.9", "https://example.org/1.1.9")));
        m_server.route("/relative", LocalHttpServer::respond(200, feedOf("2.0", "notes/2.0.html")));
        m_server.route("/malformed", LocalHttpServer::respond(200, "<html>maintenance</html>"));
        m_server.route("/huge-announced", LocalHttpServer::announce(50'000'000));
        m_server.route("/huge-streamed", LocalHttpServer::stream(QByteArray(3 * 1024 * 1024, ' ')));
        m_server.route("/slow", LocalHttpServer::silence());
        m_server.route("/missing", LocalHttpServer::respond(404, "not here"));
        m_server.route("/broken", LocalHttpServer::respond(500, "oops"));
        m_server.route("/redirect", LocalHttpServer::redirect(m_server.url(u"/newer"_s).toEncoded()));
        m_server.route("/redirect-relative", LocalHttpServer::redirect("newer"));
        m_server.route("/loop", LocalHttpServer::redirect("/loop"));
        m_server.route("/to-file", LocalHttpServer::redirect("file:///etc/passwd"));
        m_server.route("/to-ftp", LocalHttpServer::redirect("ftp://127.0.0.1/feed.json"));
    }

    AppcastUpdateChannel::Options options(const QString& path) const {
        AppcastUpdateChannel::Options o;
        o.feedUrl = m_server.url(path);
        o.currentVersion = u"1.2.0"_s;
        o.timeout = 5s;
        o.firstAutoCheckDelay = 0ms;
        o.wakeInterval = 20ms;
        o.now = [this] { return m_now; };
        return o;
    }

    LocalHttpServer m_server;
    QDateTime m_now = QDateTime(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC);
};

TEST_F(AppcastUpdateChannelTest, ACheckTheUserStartedReportsEveryOutcome) {
    struct Row {
        const char* behaviour;
        QString path;
        Outcome outcome;
        std::chrono::milliseconds timeout = 5s;
    };
    const std::vector<Row> rows = {
        {"a newer version with its link", u"/newer"_s,
         Outcome::available(u"1.3.0"_s, QUrl(u"https://example.org/1.3.0"_s))},
        {"the same version is up to date", u"/same"_s, Outcome::upToDate()},
        {"an older version is up to date", u"/older"_s, Outcome::upToDate()},
        {"a relative link comes back absolute", u"/relative"_s,
         Outcome::available(u"2.0"_s, m_server.url(u"/notes/2.0.html"_s))},
        {"a redirect is followed", u"/redirect"_s,
         Outcome::available(u"1.3.0"_s, QUrl(u"https://example.org/1.3.0"_s))},
        {"a relative redirect is followed", u"/redirect-relative"_s,
         Outcome::available(u"1.3.0"_s, QUrl(u"https://example.org/1.3.0"_s))},
        {"a page that is not a feed", u"/malformed"_s, Outcome::failed(Failure::malformed)},
        {"an announced huge answer is refused unread", u"/huge-announced"_s,
         Outcome::failed(Failure::tooLarge)},
        {"a huge answer of no announced length is cut off as it comes", u"/huge-streamed"_s,
         Outcome::failed(Failure::tooLarge)},
        {"a server that never answers", u"/slow"_s, Outcome::failed(Failure::timedOut), 300ms},
        {"not found", u"/missing"_s, Outcome::failed(Failure::serverError)},
        {"a server error", u"/broken"_s, Outcome::failed(Failure::serverError)},
        {"redirects in a circle", u"/loop"_s, Outcome::failed(Failure::redirectRefused)},
        {"a redirect to a local file", u"/to-file"_s, Outcome::failed(Failure::redirectRefused)},
        {"a redirect to another scheme", u"/to-ftp"_s, Outcome::failed(Failure::redirectRefused)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.behaviour);
        auto o = options(row.path);
        o.timeout = row.timeout;
        AppcastUpdateChannel channel(o);
        ASSERT_TRUE(channel.isAvailable());
        OutcomeRecorder recorder(channel);
        QSignalSpy finished(&channel, &AppcastUpdateChannel::checkFinished);
        const LogCapture log;

        channel.checkForUpdates();
        ASSERT_TRUE(finished.wait(10'000));

        EXPECT_EQ(recorder.only(), row.outcome);
        EXPECT_FALSE(channel.isChecking());
        if (row.outcome.failure) {
            EXPECT_EQ(recorder.reasons, QStringList{UpdateChannel::failureDescription(*row.outcome.failure)});
            ASSERT_EQ(log.entries().size(), 1);
            EXPECT_EQ(log.entries().front().level, TarvolinTimerLogger::Level::error);
            EXPECT_TRUE(log.entries().front().line.startsWith(u"[UpdateChannel] update check failed: "_s));
        }
    }
    EXPECT_EQ(m_server.hits("/loop"), AppcastUpdateChannel::Options{}.maxRedirects + 1);
}

TEST_F(AppcastUpdateChannelTest, NothingListeningIsUnreachable) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    auto o = options(u"/newer"_s);
    o.feedUrl.setPort(port);
    AppcastUpdateChannel channel(o);
    OutcomeRecorder recorder(channel);
    QSignalSpy finished(&channel, &AppcastUpdateChannel::checkFinished);

    channel.checkForUpdates();
    ASSERT_TRUE(finished.wait(10'000));
    EXPECT_EQ(recorder.only(), Outcome::failed(Failure::unreachable));
}

TEST_F(AppcastUpdateChannelTest, AnAutomaticCheckReportsOnlyANewerVersion) {
    struct Row {
        const char* behaviour;
        QString path;
        std::vector<Outcome> outcomes;
    };
    const std::vector<Row> rows = {
        {"a newer version",
         u"/newer"_s,
         {Outcome::available(u"1.3.0"_s, QUrl(u"https://example.org/1.3.0"_s))}},
        {"up to date says nothing", u"/same"_s, {}},
        {"a malformed feed says nothing", u"/malformed"_s, {}},
        {"a missing feed says nothing", u"/missing"_s, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.behaviour);
        AppcastUpdateChannel channel(options(row.path));
        OutcomeRecorder recorder(channel);
        QSignalSpy finished(&channel, &AppcastUpdateChannel::checkFinished);
        const LogCapture log;

        channel.setAutoCheck(true);
        ASSERT_TRUE(finished.wait(10'000));

        EXPECT_EQ(recorder.outcomes, row.outcomes);
        for (const auto& entry : log.entries()) {
            EXPECT_EQ(entry.level, TarvolinTimerLogger::Level::info) << entry.line.toStdString();
        }
    }
}

TEST_F(AppcastUpdateChannelTest, AutomaticChecksComeAgainByTheWallClock) {
    struct Row {
        const char* behaviour;
        QString path;
        std::chrono::minutes nextAfter;
    };
    const std::vector<Row> rows = {
        {"a day after a check that worked", u"/same"_s, 24h},
        {"an hour after one that failed", u"/missing"_s, 1h},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.behaviour);
        const QByteArray path = row.path.toUtf8();
        const int before = m_server.hits(path);
        AppcastUpdateChannel channel(options(row.path));
        QSignalSpy finished(&channel, &AppcastUpdateChannel::checkFinished);

        channel.setAutoCheck(true);
        ASSERT_TRUE(finished.wait(10'000));
        EXPECT_EQ(m_server.hits(path), before + 1);

        // The schedule wakes many times, but the next check is not due yet.
        m_now = m_now.addSecs(std::chrono::seconds(row.nextAfter - 1min).count());
        QTest::qWait(200);
        EXPECT_EQ(m_server.hits(path), before + 1);

        m_now = m_now.addSecs(120);
        ASSERT_TRUE(finished.wait(10'000));
        EXPECT_EQ(m_server.hits(path), before + 2);

        // Switched off, no check comes however late it gets.
        channel.setAutoCheck(false);
        m_now = m_now.addDays(3);
        QTest::qWait(200);
        EXPECT_EQ(m_server.hits(path), before + 2);
    }
}

TEST_F(AppcastUpdateChannelTest, ChecksAskedForWhileOneRunsShareIt) {
    struct Row {
        const char* behaviour;
        bool automaticFirst;
    };
    const std::vector<Row> rows = {
        {"a second press of the button", false},
        {"a press during an automatic check, which now reports to the user", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.behaviour);
        m_server.route("/later",
                       LocalHttpServer::later(
                           150, LocalHttpServer::respond(200, feedOf("1.2.0", "https://example.org/x"))));
        const int before = m_server.hits("/later");
        AppcastUpdateChannel channel(options(u"/later"_s));
        OutcomeRecorder recorder(channel);
        QSignalSpy finished(&channel, &AppcastUpdateChannel::checkFinished);

        if (row.automaticFirst) {
            channel.setAutoCheck(true);
        } else {
            channel.checkForUpdates();
        }
        // The first request has reached the server before the second press.
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.hits("/later") == before + 1; }, 5000));
        channel.checkForUpdates();
        ASSERT_TRUE(finished.wait(10'000));
        QTest::qWait(50);

        EXPECT_EQ(finished.count(), 1);
        EXPECT_EQ(m_server.hits("/later"), before + 1);
        EXPECT_EQ(recorder.outcomes, std::vector<Outcome>{Outcome::upToDate()});
    }
}

TEST_F(AppcastUpdateChannelTest, SwitchingOffDropsARunningCheckNobodyWaitsFor) {
    struct Row {
        const char* behaviour;
        bool userJoined;
        std::vector<Outcome> outcomes;
        int finishedChecks;
    };
    const std::vector<Row> rows = {
        {"an automatic check ends quietly, and for good", false, {}, 0},
        {"one the user joined runs on to its answer", true, {Outcome::failed(Failure::timedOut)}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.behaviour);
        auto o = options(u"/slow"_s);
        o.timeout = 200ms;
        const int before = m_server.hits("/slow");
        AppcastUpdateChannel channel(o);
        OutcomeRecorder recorder(channel);
        QSignalSpy finished(&channel, &AppcastUpdateChannel::checkFinished);
        const LogCapture log;

        channel.setAutoCheck(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.hits("/slow") == before + 1; }, 5000));
        if (row.userJoined) {
            channel.checkForUpdates();
        }
        channel.setAutoCheck(false);
        // Well past the time limit of the check that was running.
        QTest::qWait(600);

        EXPECT_FALSE(channel.isChecking());
        EXPECT_EQ(finished.count(), row.finishedChecks);
        EXPECT_EQ(recorder.outcomes, row.outcomes);
        EXPECT_EQ(log.entries().size(), row.finishedChecks);
    }
}

TEST_F(AppcastUpdateChannelTest, AChannelGoneMidCheckLeavesNothingBehind) {
    auto channel = std::make_unique<AppcastUpdateChannel>(options(u"/slow"_s));
    channel->checkForUpdates();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.hits("/slow") == 1; }, 5000));
    QPointer<AppcastUpdateChannel> watched = channel.get();
    channel.reset();
    QTest::qWait(50);
    EXPECT_TRUE(watched.isNull());
}

TEST_F(AppcastUpdateChannelTest, OnlyHttpsOrThisMachineMakesAFeed) {
    struct Row {
        const char* behaviour;
        QString feed;
        bool available;
        int logLines; // a misconfigured address is said once; no address at all says nothing
    };
    const std::vector<Row> rows = {
        {"no address: a build without updates", u""_s, false, 0},
        {"https", u"https://updates.example.org/feed.json"_s, true, 0},
        {"http to the loopback address", u"http://127.0.0.1:9/feed.json"_s, true, 0},
        {"http to localhost", u"http://localhost/feed.json"_s, true, 0},
        {"http to the IPv6 loopback", u"http://[::1]/feed.json"_s, true, 0},
        {"plain http elsewhere", u"http://updates.example.org/feed.json"_s, false, 1},
        {"a local file", u"file:///srv/feed.json"_s, false, 1},
        {"credentials in the address", u"https://user:secret@updates.example.org/feed.json"_s, false, 1},
        {"no host", u"https:///feed.json"_s, false, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.behaviour);
        const LogCapture log;
        auto o = options(u"/newer"_s);
        o.feedUrl = QUrl(row.feed);
        AppcastUpdateChannel channel(o);
        EXPECT_EQ(channel.isAvailable(), row.available);
        EXPECT_EQ(log.entries().size(), row.logLines);
        if (row.available) {
            continue;
        }
        OutcomeRecorder recorder(channel);
        channel.setAutoCheck(true);
        channel.checkForUpdates();
        QTest::qWait(100);
        // The user is told at once; automatic checks never start.
        EXPECT_EQ(recorder.outcomes, std::vector<Outcome>{Outcome::failed(Failure::notAvailable)});
        EXPECT_FALSE(channel.isChecking());
        EXPECT_EQ(log.entries().size(), row.logLines);
    }
}

TEST(BuildInfoTest, TheProgramsVersionIsOneTheFeedCanBeComparedWith) {
    EXPECT_TRUE(UpdateFeed::parseVersion(BuildInfo::applicationVersion()).has_value())
        << BuildInfo::applicationVersion().toStdString();
    EXPECT_EQ(AppcastUpdateChannel::buildOptions().currentVersion, BuildInfo::applicationVersion());
}

} // namespace
