#include "engine/scene/commands/CommandStack.h"

#include <iterator>

namespace KEL {

KCCommandStack::~KCCommandStack()
{
    Clear();
}

bool KCCommandStack::Execute(KICommandBase* command)
{
    if (!command)
        return false;
    if (!command->Execute()) {
        delete command;
        return false;
    }
    commands_.push_back(command);
    ++count_;
    if (delegate_)
        delegate_->OnExecuted(command);
    return true;
}

bool KCCommandStack::Undo()
{
    auto found = commands_.end();
    for (auto it = commands_.rbegin(); it != commands_.rend(); ++it) {
        if ((*it)->CanUndo()) {
            found = std::prev(it.base());
            break;
        }
    }
    if (found == commands_.end())
        return false;
    // Taken off the list before anything else runs, so that an undo or a
    // delegate that reaches the stack again (a clear, another command)
    // can neither delete this command a second time nor find it again.
    KICommandBase* command = *found;
    commands_.erase(found);
    --count_;
    command->Undo();
    if (delegate_)
        delegate_->OnUndone(command);
    delete command;
    return true;
}

void KCCommandStack::Clear()
{
    // Emptied before the deletions, so a destructor that reaches the stack
    // finds nothing left to delete twice.
    std::list<KICommandBase*> doomed;
    doomed.swap(commands_);
    count_ = 0;
    for (KICommandBase* command : doomed)
        delete command;
}

} // namespace KEL
