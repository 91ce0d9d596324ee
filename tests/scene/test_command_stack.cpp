// The command stack: ownership in every outcome, the order of the
// delegate's calls, and which command an undo picks.
#include "engine/scene/commands/CommandStack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace KEL;

namespace {

// Every call of every command and of the delegate, in order, as
// "<name>.<call>" ("X.execute", "X.deleted", "delegate.executed X").
using Log = std::vector<std::string>;

// Writes its calls and its own deletion to the caller's log, so a test sees who deleted it and
// when. The log is held by reference and must outlive the command, because the destructor still
// writes to it. With executes false, Execute() logs the call and then refuses; with canUndo false,
// the command asks to be passed over by an undo.
class LoggedCommand : public KICommandBase {
public:
    LoggedCommand(const std::string& name, Log& log, bool executes = true, bool canUndo = true)
        : KICommandBase(name), log_(log), executes_(executes), canUndo_(canUndo)
    {
    }
    // The base part, which was given the name, is destroyed after this body, so GetName() still
    // works here.
    ~LoggedCommand() override { log_.push_back(GetName() + ".deleted"); }
    bool Execute() override
    {
        log_.push_back(GetName() + ".execute");
        return executes_;
    }
    void Undo() override { log_.push_back(GetName() + ".undo"); }
    bool CanUndo() override { return canUndo_; }

private:
    Log& log_;
    bool executes_;
    bool canUndo_;
};

class LoggedDelegate : public KICommandDelegate {
public:
    LoggedDelegate(Log& log, KCCommandStack& stack) : log_(log), stack_(stack) {}
    void OnExecuted(KICommandBase* command) override
    {
        // Where the command stands while the delegate hears of it.
        const bool newest = !stack_.GetCommands().empty() && stack_.GetCommands().back() == command;
        log_.push_back("delegate.executed " + command->GetName() + (newest ? " newest" : " elsewhere"));
    }
    void OnUndone(KICommandBase* command) override
    {
        log_.push_back("delegate.undone " + command->GetName());
    }

private:
    Log& log_;
    KCCommandStack& stack_;
};

// The names come out in stack order, oldest first, so back() of the result is the newest command.
std::vector<std::string> Names(const KCCommandStack& stack)
{
    std::vector<std::string> names;
    for (const KICommandBase* command : stack.GetCommands())
        names.push_back(command->GetName());
    return names;
}

class CommandStackTest : public ::testing::Test {
protected:
    CommandStackTest() : delegate_(log_, stack_) { stack_.SetDelegate(&delegate_); }

    // The order of these members matters. The delegate keeps references to the log and the stack,
    // so it is built last. On the way out the stack goes before the log, because commands still on
    // it write their deletion there.
    Log log_;
    KCCommandStack stack_;
    LoggedDelegate delegate_;
};

} // namespace

TEST_F(CommandStackTest, ExecuteOutcomes)
{
    struct Row {
        const char* what;
        bool null;
        bool executes;
        bool result;
        size_t count;
        Log log;
    };
    // The accepted row stands last. The loop empties the log before it clears the stack, so a
    // command left over from one row would put "X.deleted" into the log of the next.
    const Row rows[] = {
        {"null command", true, false, false, 0, {}},
        {"refused command", false, false, false, 0, {"X.execute", "X.deleted"}},
        {"accepted command", false, true, true, 1, {"X.execute", "delegate.executed X newest"}},
    };
    for (const Row& row : rows) {
        log_.clear();
        stack_.Clear();
        // The pointer is handed over for good, whatever Execute() answers. A refused command is
        // deleted inside the call, so the test must not touch it afterwards.
        KICommandBase* command = row.null ? nullptr : new LoggedCommand("X", log_, row.executes);
        EXPECT_EQ(stack_.Execute(command), row.result) << row.what;
        EXPECT_EQ(stack_.GetCount(), row.count) << row.what;
        EXPECT_EQ(log_, row.log) << row.what;
    }
}

TEST_F(CommandStackTest, RefusedCommandLeavesEarlierCommandsAlone)
{
    ASSERT_TRUE(stack_.Execute(new LoggedCommand("A", log_)));
    log_.clear();
    // The fourth argument is left out, so B would allow an undo; it is refused by Execute() alone
    // and must not reach the list.
    EXPECT_FALSE(stack_.Execute(new LoggedCommand("B", log_, false)));
    EXPECT_EQ(log_, (Log{"B.execute", "B.deleted"}));
    EXPECT_EQ(Names(stack_), (std::vector<std::string>{"A"}));
    EXPECT_EQ(stack_.GetCount(), 1u);
}

TEST_F(CommandStackTest, UndoPicksTheNewestCommandThatAllowsIt)
{
    struct Row {
        const char* what;
        std::vector<bool> canUndo; // oldest first: X, Y, Z
        bool result;
        Log log;
        std::vector<std::string> left;
    };
    // The search runs from the newest command down and takes the first that allows an undo, even
    // from the middle. With {true, true, false}, Z refuses and stays, Y is undone and removed, and
    // X and Z are left. The deletion is logged after the delegate's entry, so the delegate still
    // gets a living command.
    const Row rows[] = {
        {"empty stack", {}, false, {}, {}},
        {"newest allows it", {true, true, true}, true, {"Z.undo", "delegate.undone Z", "Z.deleted"}, {"X", "Y"}},
        {"Z refuses, Y allows", {true, true, false}, true, {"Y.undo", "delegate.undone Y", "Y.deleted"}, {"X", "Z"}},
        {"only the oldest allows", {true, false, false}, true, {"X.undo", "delegate.undone X", "X.deleted"}, {"Y", "Z"}},
        {"none allows it", {false, false, false}, false, {}, {"X", "Y", "Z"}},
    };
    const char* names[] = {"X", "Y", "Z"};
    for (const Row& row : rows) {
        // Clearing the stack logs the deletions of the previous row's commands, so the log is
        // emptied only after the new commands are in place.
        stack_.Clear();
        for (size_t i = 0; i < row.canUndo.size(); ++i)
            ASSERT_TRUE(stack_.Execute(new LoggedCommand(names[i], log_, true, row.canUndo[i])));
        log_.clear();
        EXPECT_EQ(stack_.Undo(), row.result) << row.what;
        EXPECT_EQ(log_, row.log) << row.what;
        EXPECT_EQ(Names(stack_), row.left) << row.what;
        EXPECT_EQ(stack_.GetCount(), row.left.size()) << row.what;
    }
}

TEST_F(CommandStackTest, UndoneCommandsAreNeverRedone)
{
    ASSERT_TRUE(stack_.Execute(new LoggedCommand("A", log_)));
    ASSERT_TRUE(stack_.Execute(new LoggedCommand("B", log_)));
    EXPECT_TRUE(stack_.Undo());
    EXPECT_TRUE(stack_.Undo());
    log_.clear();
    // Both commands are gone by now, so a third undo finds nothing, answers false and makes no
    // call.
    EXPECT_FALSE(stack_.Undo());
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(stack_.GetCount(), 0u);
}

TEST_F(CommandStackTest, ClearAndDestructionDeleteOldestFirstWithoutTellingTheDelegate)
{
    ASSERT_TRUE(stack_.Execute(new LoggedCommand("A", log_)));
    ASSERT_TRUE(stack_.Execute(new LoggedCommand("B", log_)));
    log_.clear();
    stack_.Clear();
    EXPECT_EQ(log_, (Log{"A.deleted", "B.deleted"}));
    EXPECT_EQ(stack_.GetCount(), 0u);
    EXPECT_FALSE(stack_.Undo());

    // A separate log for C and D, since the delegate goes on writing to the fixture's log. It is
    // declared outside the block because the local stack's destructor makes the commands write to
    // it.
    Log own;
    {
        KCCommandStack local;
        local.SetDelegate(&delegate_);
        ASSERT_TRUE(local.Execute(new LoggedCommand("C", own)));
        ASSERT_TRUE(local.Execute(new LoggedCommand("D", own)));
        // Drops the two execute entries, so what remains at the end comes from the stack's
        // destructor.
        own.clear();
    }
    EXPECT_EQ(own, (Log{"C.deleted", "D.deleted"}));
}

TEST_F(CommandStackTest, WithoutDelegateNobodyIsTold)
{
    // A null delegate is a valid setting: commands run, are undone and are deleted as before.
    stack_.SetDelegate(nullptr);
    ASSERT_TRUE(stack_.Execute(new LoggedCommand("A", log_)));
    ASSERT_TRUE(stack_.Undo());
    EXPECT_EQ(log_, (Log{"A.execute", "A.undo", "A.deleted"}));
}

namespace {

// A delegate that clears the stack while it hears of an undo, as a level
// restart reached from a listener would.
class ClearingDelegate : public KICommandDelegate {
public:
    explicit ClearingDelegate(KCCommandStack& stack) : stack_(stack) {}
    void OnExecuted(KICommandBase*) override {}
    // This reaches Clear() while Undo() is still running on the same stack.
    void OnUndone(KICommandBase*) override { stack_.Clear(); }

private:
    KCCommandStack& stack_;
};

} // namespace

TEST_F(CommandStackTest, DelegateThatClearsDuringAnUndoDeletesEachCommandOnce)
{
    ClearingDelegate clearing(stack_);
    stack_.SetDelegate(&clearing);
    ASSERT_TRUE(stack_.Execute(new LoggedCommand("A", log_)));
    ASSERT_TRUE(stack_.Execute(new LoggedCommand("B", log_)));
    log_.clear();
    EXPECT_TRUE(stack_.Undo());
    // B is being undone when Clear() runs, and A is still waiting on the stack. Both Clear() and
    // Undo() could claim B, so the log must show one deletion of it, not two.
    EXPECT_EQ(log_, (Log{"B.undo", "A.deleted", "B.deleted"}));
    EXPECT_EQ(stack_.GetCount(), 0u);
}
