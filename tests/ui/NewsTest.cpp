// The news line: the answer parser, the marquee strip, and whole fetches against the
// reference news server (tools/news_server.py) on the loopback interface.
#include <gtest/gtest.h>

#include <QAction>
#include <QDateTime>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "UiWait.h"
#include "optimizer/ProgramU.h"
#include "ui/MainFormU.h"
#include "ui/MarqueeLabelU.h"
#include "ui/NewsThreadU.h"
#include "ui/NewsXmlU.h"

// Tests the news line of the main form. CollectXmlTexts is checked against a table of XML answers.
// The other cases start tools/news_server.py in a chosen mode on a free loopback port, point
// CORVINA_NEWS_URL at it and open a TMForm. Each then waits for the marquee to show the prefixed
// news and compares the stored NewsDate and NewsText, the server's call count and the scripted
// dialog list. Every fixture case begins with no stored news and the display on, and TearDown
// leaves CORVINA_NEWS_URL on the refused address for whatever runs next. The PrintTo declaration
// lets gtest print QString values in failure messages.
void PrintTo(const QString& text, std::ostream* os);

using namespace corvina;
using namespace corvina::ui;

namespace {

// A loopback address on port 9, where these tests expect the connection to be refused at once.
const char* const RefusedAddress = "http://127.0.0.1:9/RPC2";

// The strip text: 240 spaces, the prefix, then the news, so empty news gives the spaces and the
// prefix alone.
QString Line(const QString& news) {
    return QString(240, u' ') + QStringLiteral("LATEST NEWS : ") + news;
}

// tools/news_server.py on a free port, stopped with the object.
class TNewsServer {
  public:
    explicit TNewsServer(QStringList mode) {
        // Port 0 lets the server pick a free port, and the count file in the temporary folder
        // records how many calls it received.
        mode << QStringLiteral("--port") << QStringLiteral("0") << QStringLiteral("--count-file")
             << Folder.filePath(QStringLiteral("calls"));
        Process.start(QStringLiteral(CORVINA_PYTHON),
                      QStringList{QStringLiteral(CORVINA_NEWS_SERVER)} + mode);
        // Waits in 30-second steps until a whole line has arrived; a wait with no data ends the
        // loop, leaving Port at 0 so that Listening() is false.
        while (Process.waitForReadyRead(30000) && !Process.canReadLine()) {
        }
        // The first line the server prints is its port; toInt gives 0 for anything that is not a
        // number.
        Port = Process.readLine().trimmed().toInt();
    }
    // The body runs before the members are destroyed, and members go in reverse order, so the
    // process is killed and reaped before Folder is removed.
    ~TNewsServer() {
        Process.kill();
        Process.waitForFinished();
    }
    bool Listening() const { return Port > 0; }
    QByteArray Address() const { return "http://127.0.0.1:" + QByteArray::number(Port) + "/RPC2"; }
    // The calls received so far (the server writes the count before it answers).
    int Calls() const {
        QFile file(Folder.filePath(QStringLiteral("calls")));
        // A missing file means no call has arrived yet, and it reads as 0.
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toInt() : 0;
    }

  private:
    QTemporaryDir Folder;
    QProcess Process;
    int Port = 0;
};

struct TNewsLineTest : ::testing::Test {
    TQtHost Host;
    std::unique_ptr<TProgram> Program;
    std::unique_ptr<TMForm> Form;

    void SetUp() override {
        // The cases later check that no dialog appears in Dialogs().Shown().
        Host.Dialogs().SetScripted(true);
        Program = std::make_unique<TProgram>(Host, std::string{}, 12345);
        ForgetNews();
    }
    // No news stored, the line shown; the window of an earlier case goes first.
    void ForgetNews() {
        Form.reset();
        QSettings settings;
        settings.remove(QStringLiteral("NewsDate"));
        settings.remove(QStringLiteral("NewsText"));
        // With NewsDisplay at 1 the form builds the strip and the news thread, as
        // DisplaySettingDecidesStripAndThread shows.
        settings.setValue(QStringLiteral("NewsDisplay"), 1);
    }
    void TearDown() override {
        Form.reset();
        Program.reset();
        qputenv("CORVINA_NEWS_URL", RefusedAddress);
    }

    // The old form goes first, and the address is set before the new TMForm is built. Cases that
    // expect no answer pass a 300 ms timeout instead of the default 10000.
    void Start(const QByteArray& address, int timeoutMs = 10000) {
        Form.reset();
        qputenv("CORVINA_NEWS_URL", address);
        Form = std::make_unique<TMForm>(*Program, Host);
        Form->SetNewsTimeout(timeoutMs);
        Form->show();
    }
    TMarqueeLabel* Marquee() const {
        return Form->findChild<TMarqueeLabel*>(QStringLiteral("RunString"));
    }
    // "(no strip)" is not empty, so WAIT_FOR(!Shown().isEmpty()) ends at once when the strip is
    // missing, and the comparison with Line then fails.
    QString Shown() const { return Marquee() ? Marquee()->Text() : QStringLiteral("(no strip)"); }
    // An absent key gives an invalid QVariant, which reads as an empty string or an invalid date.
    static QVariant Stored(const char* name) {
        return QSettings().value(QString::fromLatin1(name));
    }
};

} // namespace

// Each case starts with "stale" in the vector, so the expected lists show that CollectXmlTexts
// clears it first. Runs of whitespace alone are dropped, while " 4 " keeps its spaces. On
// malformed input the texts gathered before the error remain, such as "x" before the mismatched
// closing tag.
TEST(NewsXml, TextsInDocumentOrder) {
    using V = std::vector<std::string>;
    const struct {
        std::string Xml;
        bool Ok;
        V Items;
    } cases[] = {
        {"<?xml version='1.0'?>\n<methodResponse><fault><value><struct>\n"
         "<member><name>faultCode</name><value><int>4</int></value></member>\n"
         "<member><name>faultString</name><value><string>Too many</string></value></member>\n"
         "</struct></value></fault></methodResponse>\n",
         true,
         {"faultCode", "4", "faultString", "Too many"}},
        // References are decoded once, by the parser; CDATA and comments do not split a run.
        {"<s>Tom &amp; Jerry &lt;b&gt; &quot;q&quot; &#65;&#x42; &amp;lt;i&amp;gt;</s>",
         true,
         {"Tom & Jerry <b> \"q\" AB &lt;i&gt;"}},
        {"<s>a<![CDATA[<b>&amp;]]>c<!-- note -->d</s>", true, {"a<b>&amp;cd"}},
        {"<a>1<b>2</b>3<c/> 4 </a>", true, {"1", "2", "3", " 4 "}},
        {"<a>\n\t <b> </b>\r\n</a>", true, {}},
        {"<s>caf\xc3\xa9 \xe2\x82\xac</s>", true, {"caf\xc3\xa9 \xe2\x82\xac"}},
        {"<a><b>x</a>", false, {"x"}},
        {"<a>&unknown;</a>", false, {}},
        {"", false, {}},
        {"News", false, {}},
    };
    for (const auto& c : cases) {
        V items{"stale"};
        EXPECT_EQ(CollectXmlTexts(c.Xml, items), c.Ok) << c.Xml;
        EXPECT_EQ(items, c.Items) << c.Xml;
    }
}

// A fault shows the error text but stores nothing, and the --html mode and the 600000-fold repeat
// give empty news. In every mode today's date is stored after exactly one call, with no dialog.
TEST_F(TNewsLineTest, AnswersOfTheServer) {
    const QString special =
        QStringLiteral("Tom & Jerry <b>bold</b> \"quoted\" 'single' &lt;b&gt; &#65; \u00e9");
    const struct {
        QStringList Mode;
        QString Shown; // the news after the prefix
        QString Stored;
    } cases[] = {
        {{QStringLiteral("--text"), QStringLiteral("Draw on Saturday")},
         QStringLiteral("Draw on Saturday"),
         QStringLiteral("Draw on Saturday")},
        {{QStringLiteral("--text"), special}, special, special},
        {{QStringLiteral("--fault")},
         QStringLiteral("An error occurred whilst trying to retrieve the latest news..."),
         QString()},
        {{QStringLiteral("--html")}, QString(), QString()},
        // More than a news server sends: refused.
        {{QStringLiteral("--text"), QStringLiteral("ab"), QStringLiteral("--repeat"),
          QStringLiteral("600000")},
         QString(),
         QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Mode.join(u' ').toStdString());
        ForgetNews();
        TNewsServer server(c.Mode);
        ASSERT_TRUE(server.Listening());
        Start(server.Address());
        WAIT_FOR(!Shown().isEmpty());
        EXPECT_EQ(Shown(), Line(c.Shown));
        EXPECT_EQ(server.Calls(), 1);
        EXPECT_EQ(Stored("NewsText").toString(), c.Stored);
        EXPECT_EQ(Stored("NewsDate").toDateTime().date(), QDate::currentDate());
        EXPECT_TRUE(Host.Dialogs().Shown().empty());
    }
}

// The first fetch stores today's date, so a second Start the same day shows whatever NewsText
// holds without calling. Moving NewsDate back one day brings a second call, which the server
// answers with "Fetched" again.
TEST_F(TNewsLineTest, OnceACalendarDay) {
    TNewsServer server({QStringLiteral("--text"), QStringLiteral("Fetched")});
    ASSERT_TRUE(server.Listening());
    Start(server.Address());
    WAIT_FOR(!Shown().isEmpty());
    EXPECT_EQ(Shown(), Line(QStringLiteral("Fetched")));
    ASSERT_EQ(server.Calls(), 1);

    // Later the same day: the stored text, and no call.
    QSettings().setValue(QStringLiteral("NewsText"), QStringLiteral("Stored earlier"));
    Start(server.Address());
    WAIT_FOR(!Shown().isEmpty());
    EXPECT_EQ(Shown(), Line(QStringLiteral("Stored earlier")));
    EXPECT_EQ(server.Calls(), 1);

    // Stored yesterday: asked again.
    QSettings().setValue(QStringLiteral("NewsDate"), QDateTime::currentDateTime().addDays(-1));
    Start(server.Address());
    WAIT_FOR(!Shown().isEmpty());
    EXPECT_EQ(Shown(), Line(QStringLiteral("Fetched")));
    EXPECT_EQ(server.Calls(), 2);
}

// With the setting at 0 the menu item is unchecked and there is no panel, strip or news thread;
// with 1 all of them exist.
TEST_F(TNewsLineTest, DisplaySettingDecidesStripAndThread) {
    for (const bool display : {false, true}) {
        SCOPED_TRACE(display);
        QSettings().setValue(QStringLiteral("NewsDisplay"), display ? 1 : 0);
        Start(RefusedAddress);
        auto* menuItem = Form->findChild<QAction*>(QStringLiteral("actNews"));
        ASSERT_NE(menuItem, nullptr);
        EXPECT_EQ(menuItem->isChecked(), display);
        EXPECT_EQ(Form->findChild<QWidget*>(QStringLiteral("RunPanel")) != nullptr, display);
        EXPECT_EQ(Form->findChild<QWidget*>(QStringLiteral("RunString")) != nullptr, display);
        EXPECT_EQ(Form->findChild<TNewsThread*>() != nullptr, display);
        // Waits for the failed fetch to reach the strip before the next pass.
        if (display) {
            WAIT_FOR(!Shown().isEmpty());
        }
    }
}

// A refused connection, an address that cannot be parsed and a server that never answers within
// 300 ms all end the same way: empty news, and today's date stored, so no second try that day.
TEST_F(TNewsLineTest, NoAnswerLeavesTheNewsEmpty) {
    TNewsServer hanging({QStringLiteral("--hang")});
    ASSERT_TRUE(hanging.Listening());
    // Only the last address reaches the server, so its count should end at 1.
    const QByteArray addresses[] = {RefusedAddress, "no address at all", hanging.Address()};
    for (const QByteArray& address : addresses) {
        SCOPED_TRACE(address.toStdString());
        ForgetNews();
        Start(address, 300);
        WAIT_FOR(!Shown().isEmpty());
        EXPECT_EQ(Shown(), Line({}));
        EXPECT_EQ(Stored("NewsText").toString(), QString());
        EXPECT_EQ(Stored("NewsDate").toDateTime().date(), QDate::currentDate());
        EXPECT_TRUE(Host.Dialogs().Shown().empty());
    }
    // The server saw the call that timed out (perhaps after the timeout, on a busy machine).
    WAIT_FOR(hanging.Calls() == 1);
}

// The QPointer becomes null once the thread object is deleted, which must happen when the form is
// destroyed while the fetch is still blocked on the hanging server.
TEST_F(TNewsLineTest, ClosingDuringAFetch) {
    TNewsServer hanging({QStringLiteral("--hang")});
    ASSERT_TRUE(hanging.Listening());
    Start(hanging.Address());
    WAIT_FOR(hanging.Calls() == 1);
    QPointer<TNewsThread> thread = Form->findChild<TNewsThread*>();
    ASSERT_TRUE(thread && thread->isRunning());
    Form->close();
    Form.reset();
    EXPECT_TRUE(thread.isNull());
    // The abandoned fetch wrote nothing.
    EXPECT_FALSE(Stored("NewsDate").isValid());
}

TEST_F(TNewsLineTest, MarqueeScrollsAndFollowsTheStrip) {
    // A date of today means no fetch, so the refused address is never used and the stored text
    // scrolls.
    QSettings().setValue(QStringLiteral("NewsDate"), QDateTime::currentDateTime());
    QSettings().setValue(QStringLiteral("NewsText"), QStringLiteral("Moving"));
    Start(RefusedAddress);
    WAIT_FOR(!Shown().isEmpty());
    TMarqueeLabel* marquee = Marquee();
    EXPECT_EQ(marquee->Speed(), 300);
    // Maroon bold.
    EXPECT_EQ(marquee->palette().color(QPalette::WindowText), QColor(0x80, 0, 0));
    EXPECT_TRUE(marquee->font().bold());
    // A positive offset shows that the marquee has started moving.
    WAIT_FOR(marquee->Offset() > 0);

    // The whole strip, whatever the window's width.
    auto* panel = Form->findChild<QWidget*>(QStringLiteral("RunPanel"));
    // The first pass checks the current width; the second widens the window by 400 and waits for
    // the label to grow. In both, the label must be the panel's contents width less 8, so contents
    // of 1000 pixels give 992.
    for (const int wider : {0, 400}) {
        const int before = marquee->width();
        Form->resize(Form->width() + wider, Form->height());
        if (wider) {
            WAIT_FOR(marquee->width() > before);
        }
        EXPECT_EQ(marquee->width(), panel->contentsRect().width() - 8);
    }
}
