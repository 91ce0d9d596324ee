#pragma once
// Undoable commands and the stack that runs them. A caller builds a
// command, hands it to the stack (which owns it from then on, whatever
// the outcome) and may later undo the newest command that allows it:
//
//     KCCommandStack stack;
//     stack.SetDelegate(&controller);
//     stack.Execute(new MyMove(...));  // false: refused, already deleted
//     stack.Undo();                    // false: nothing could be undone
//
// An undone command is deleted; there is no redo. The stack has no lock:
// it is used from the main thread only.
#include <cstddef>
#include <list>
#include <string>

namespace KEL {

class KICommandBase {
public:
    explicit KICommandBase(std::string name) : name_(std::move(name)) {}
    KICommandBase(const KICommandBase&) = delete;
    KICommandBase& operator=(const KICommandBase&) = delete;
    virtual ~KICommandBase() = default;

    // Performs the move; false means it was refused.
    virtual bool Execute() = 0;
    // Reverses the move.
    virtual void Undo() = 0;
    // Whether the stack may undo this command.
    virtual bool CanUndo() = 0;

    // The stack never reads the name; commands keep it for their own use.
    const std::string& GetName() const { return name_; }

private:
    std::string name_;
};

// What the stack tells its delegate. The delegate is not owned and is
// never deleted through this interface.
class KICommandDelegate {
public:
    // Hooks the stack never calls; implementations leave them empty.
    virtual void OnCommandHook0(KICommandBase*) {}
    // The command was executed and is now the newest on the stack.
    virtual void OnExecuted(KICommandBase* command) = 0;
    virtual void OnCommandHook2(KICommandBase*) {}
    // The command was undone. It is still alive during the call (already
    // taken off the stack) and is deleted right after it.
    virtual void OnUndone(KICommandBase* command) = 0;

protected:
    ~KICommandDelegate() = default;
};

class KCCommandStack {
public:
    KCCommandStack() = default;
    KCCommandStack(const KCCommandStack&) = delete;
    KCCommandStack& operator=(const KCCommandStack&) = delete;
    // Deletes every command, oldest first; the delegate is not told.
    ~KCCommandStack();

    // Null: nobody is told.
    void SetDelegate(KICommandDelegate* delegate) { delegate_ = delegate; }

    // Takes ownership of the command in every case. False for null (nothing
    // happens) or when the command refuses (it is deleted at once, nobody is
    // told); otherwise the command becomes the newest, the delegate hears of
    // it, and the result is true.
    bool Execute(KICommandBase* command);

    // Undoes the newest command whose CanUndo answers true, tells the
    // delegate and deletes it; newer commands that cannot be undone keep
    // their places. False when the stack is empty or none can be undone.
    bool Undo();

    // Deletes every command, oldest first; the delegate is not told.
    void Clear();

    size_t GetCount() const { return count_; }
    // Oldest first, newest last.
    const std::list<KICommandBase*>& GetCommands() const { return commands_; }

private:
    std::list<KICommandBase*> commands_;
    size_t count_ = 0;
    KICommandDelegate* delegate_ = nullptr;
};

} // namespace KEL
