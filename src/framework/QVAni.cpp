/*
 * Passes trigger names and state queries to an animator held through a reference that each method
 * resolves again when called. FindAnimation has to run before the others unless the reference was
 * authored, because a trigger sent without an animator is dropped, not queued.
 */
#include "src/framework/QVAni.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/OperationTable.hpp"

void QVAni::FindAnimation()
{
    // A reference that still resolves is kept, so calling this again never replaces an authored
    // animator.
    if (!animator) animator = gameObject().GetComponent<zb::Animator>();
    if (!animator) zb::Log::Info("animator is null!");
}

void QVAni::Play(const std::string& trigerName)
{
    if (zb::Animator* a = animator.get()) a->SetTrigger(trigerName);
}

void QVAni::ResetTriger(const std::string& trigerName)
{
    if (zb::Animator* a = animator.get()) a->ResetTrigger(trigerName);
}

bool QVAni::GetAniName(const std::string& name) const
{
    const zb::Animator* a = animator.get();
    return a && a->IsInState(name);
}

bool QVAni::GetState(const std::string& /*trigetName*/) const
{
    if (const zb::Animator* a = animator.get()) (void)a->currentState();
    return true;
}

bool QVAni::CheckAniEnd(const std::string& /*name*/) const
{
    const zb::Animator* a = animator.get();
    // The empty-state test comes before the time is read, so an animator that is in no state
    // answers false whatever its time.
    return a && !a->currentState().empty() && a->normalizedTime() >= 1.0f;
}

const zb::OperationTable& QVAni::Operations() const
{
    static const zb::OperationTable table = zb::OperationTable::Of<QVAni>({
        {"FindAnimation", &QVAni::FindAnimation},
        {"Play", &QVAni::Play},
        {"ResetTriger", &QVAni::ResetTriger},
        {"GetAniName", &QVAni::GetAniName},
        {"GetState", &QVAni::GetState},
        {"CheckAniEnd", &QVAni::CheckAniEnd},
    });
    return table;
}
