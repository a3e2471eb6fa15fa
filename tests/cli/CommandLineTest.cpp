// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/CommandLine.h"

#include "core/Error.h"
#include "core/access/Crypt.h"
#include "core/collection/CollectionLock.h"
#include "core/store/CollectionDatabase.h"
#include "core/store/CollectionStore.h"
#include "tests/support/core/TempFolder.h"

#include <gtest/gtest.h>

#include <deque>

namespace koravel::cli {
namespace {

using test::TempFolder;

// A console that keeps what is written and answers the password prompts from a list.
class RecordingConsole : public Console {
public:
    // The prompt is recorded before an answer is looked for, so a test sees it even when nobody
    // answers. An empty list gives nullopt, which stands for a prompt left without an answer.
    std::optional<QString> askPassword(const QString& prompt) override {
        prompts << prompt;
        if (answers.empty())
            return std::nullopt;
        QString answer = answers.front();
        answers.pop_front();
        return answer;
    }

    QString output;
    QString errors;
    QStringList prompts;
    std::deque<QString> answers;

protected:
    void writeOutput(const QByteArray& bytes) override { output += QString::fromUtf8(bytes); }
    void writeError(const QByteArray& bytes) override { errors += QString::fromUtf8(bytes); }
};

// Builds a table entry with fixed texts, so that a test gives only the name and the body. One
// argument is expected unless the test says otherwise, which is why the lines below pass a folder
// or at least an "x".
Command command(const QString& name, std::function<ExitCode(Invocation&)> run, int arguments = 1) {
    return {name, QStringLiteral("FOLDER"), QStringLiteral("中文"), QStringLiteral("English"), arguments, {},
            run};
}

// GoogleTest makes a new fixture for each test, so each starts with its own folder and an empty
// console. Within one test the console goes on collecting over several runs; a test that looks at
// one run alone has to clear it first.
class CommandLine : public testing::Test {
protected:
    void SetUp() override { CollectionDatabase::createIfMissing(database()); }
    QString database() const { return folder.file(QStringLiteral("Database.dat")); }

    TempFolder folder;
    RecordingConsole console;
};

// An option that takes a value takes the next word, whatever it looks like; it is given once,
// and never without its value.
TEST_F(CommandLine, AnOptionWithAValueTakesTheNextWord) {
    std::optional<QString> file;
    std::optional<QString> category;
    QStringList arguments;
    Command take = command(QStringLiteral("take"), [&](Invocation& call) {
        file = call.value(QStringLiteral("--csv"));
        category = call.value(QStringLiteral("--category"));
        arguments = call.arguments();
        return ExitCode::Done;
    });
    take.valueOptions = {QStringLiteral("--csv"), QStringLiteral("--category")};
    const std::vector<Command> table{take};
    // The word "-a b.csv" starts with a dash and holds a blank, yet it becomes the value of --csv.
    // That leaves FOLDER as the single argument, and --category, known but not given, has no
    // value.
    EXPECT_EQ(runCommandLine(table,
                             {QStringLiteral("take"), QStringLiteral("--csv"), QStringLiteral("-a b.csv"),
                              QStringLiteral("FOLDER")},
                             console),
              ExitCode::Done);
    EXPECT_EQ(file, QStringLiteral("-a b.csv"));
    EXPECT_EQ(category, std::nullopt);
    EXPECT_EQ(arguments, QStringList{QStringLiteral("FOLDER")});

    // The first line ends right after --csv, the second gives it twice. Both are usage errors, and
    // the message has to name the option at fault.
    for (const QStringList& wrong :
         {QStringList{QStringLiteral("take"), QStringLiteral("FOLDER"), QStringLiteral("--csv")},
          QStringList{QStringLiteral("take"), QStringLiteral("FOLDER"), QStringLiteral("--csv"),
                      QStringLiteral("a"), QStringLiteral("--csv"), QStringLiteral("b")}}) {
        // Without this the message of the first line would still be there and satisfy the check of
        // the second.
        console.errors.clear();
        EXPECT_EQ(runCommandLine(table, wrong, console), ExitCode::Usage) << wrong.join(u' ').toStdString();
        EXPECT_TRUE(console.errors.contains(QStringLiteral("--csv"))) << console.errors.toStdString();
    }
}

// A writing command holds the collection's lock while it runs, and is refused while another
// program holds it.
TEST_F(CommandLine, AWritingCommandHoldsTheLockAndIsRefusedWhileAnotherHasIt) {
    // Starts with the opposite of what is expected, so InUse afterwards shows both that the body
    // ran and that its second take was refused.
    CollectionLock::Outcome duringRun = CollectionLock::Outcome::Taken;
    const std::vector<Command> table{command(QStringLiteral("write"), [&](Invocation& call) {
        // The lock needs a name to live until the body returns; it must still be held when the
        // next line tries to take it. That `program` can take it after the run shows that it was
        // released by then.
        const auto lock = call.lockForWriting(call.arguments().first());
        duringRun = CollectionLock(call.arguments().first()).take();
        return ExitCode::Done;
    })};
    EXPECT_EQ(runCommandLine(table, {QStringLiteral("write"), folder.path()}, console), ExitCode::Done);
    EXPECT_EQ(duringRun, CollectionLock::Outcome::InUse);

    // This lock stays held to the end of the test. The assertion stops the test if it was not
    // taken, since the refusal below would then prove nothing.
    CollectionLock program(folder.path());
    ASSERT_EQ(program.take(), CollectionLock::Outcome::Taken);
    // A body that got past its lock request would overwrite this with InUse, so finding Taken
    // after the run shows that it did not.
    duringRun = CollectionLock::Outcome::Taken;
    EXPECT_EQ(runCommandLine(table, {QStringLiteral("write"), folder.path()}, console), ExitCode::InUse);
    EXPECT_EQ(duringRun, CollectionLock::Outcome::Taken) << "the command ran without the lock";
    EXPECT_TRUE(console.errors.contains(QStringLiteral("koravel-cli write: 这个收藏已在另一个窗口中打开")))
        << console.errors.toStdString();
}

TEST_F(CommandLine, ACommandThatReadsRecordsAsksForTheStoredPasswordOnly) {
    int ran = 0;
    const std::vector<Command> table{command(QStringLiteral("read"), [&](Invocation& call) {
        // Admission stands before the count, so `ran` grows only when the command was let through.
        call.admit(QDir(call.arguments().first()).filePath(QStringLiteral("Database.dat")),
                   PasswordKey::besideProgramPath());
        ++ran;
        return ExitCode::Done;
    })};
    const QStringList line{QStringLiteral("read"), folder.path()};
    // No password stored: nothing is asked.
    EXPECT_EQ(runCommandLine(table, line, console), ExitCode::Done);
    EXPECT_TRUE(console.prompts.isEmpty());

    // The same table and line now meet a collection with a password; nothing else changes between
    // the run above and those below.
    CollectionStore(database()).setPasswordCode(EncodePassword(QStringLiteral("secret")));
    // Wrong case, a blank too many, a character GBK cannot hold and no answer at all. The third
    // makes the encoding throw an Error elsewhere, but here it has to end as AccessRefused like
    // the others, not as Failed.
    for (const std::optional<QString>& answer :
         {std::optional<QString>(QStringLiteral("Secret")), std::optional<QString>(QStringLiteral("secret ")),
          std::optional<QString>(QStringLiteral("😀")), std::optional<QString>()}) {
        // An answer left from an earlier round must not serve this one. In the last round the list
        // stays empty and the console returns nullopt.
        console.answers.clear();
        if (answer)
            console.answers.push_back(*answer);
        EXPECT_EQ(runCommandLine(table, line, console), ExitCode::AccessRefused);
    }
    // The 1 is from the run before the password was stored; none of the four refused runs reached
    // the count.
    EXPECT_EQ(ran, 1);
    console.answers = {QStringLiteral("secret")};
    EXPECT_EQ(runCommandLine(table, line, console), ExitCode::Done);
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(console.prompts.last(), QStringLiteral("访问密码："));
}

TEST_F(CommandLine, FailuresAreToldOnStandardErrorWithTheirExitCode) {
    // An Error ends as Failed, while a Refusal brings its own exit code. The lambdas state their
    // return type because a body that only throws would be deduced as void and not fit the table.
    const std::vector<Command> table{
        command(QStringLiteral("fail"),
                [](Invocation&) -> ExitCode { throw Error(QStringLiteral("磁盘已满")); }),
        command(
            QStringLiteral("refuse"),
            [](Invocation&) -> ExitCode { throw Refusal(ExitCode::AccessRefused, QStringLiteral("不行")); }),
    };
    EXPECT_EQ(runCommandLine(table, {QStringLiteral("fail"), QStringLiteral("x")}, console),
              ExitCode::Failed);
    EXPECT_EQ(runCommandLine(table, {QStringLiteral("refuse"), QStringLiteral("x")}, console),
              ExitCode::AccessRefused);
    // Nothing is cleared between the two runs, so this compares both messages whole and in order,
    // each with its command's name in front and a line end behind.
    EXPECT_EQ(console.errors, QStringLiteral("koravel-cli fail: 磁盘已满\nkoravel-cli refuse: 不行\n"));
    EXPECT_TRUE(console.output.isEmpty());
}

} // namespace
} // namespace koravel::cli
