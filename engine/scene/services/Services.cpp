/*
 * Routes advertising requests to one wrapper per provider, and keeps a local login flag and a
 * table of leaderboard ids. The ad manager's LoadFromXml turns each settings element into a
 * provider id and stores a wrapper under it only if Init succeeds; requests then look the wrapper
 * up through Find and either forward the call or report that there is none. The ad manager and the
 * game services are reached through Get(), while a leaderboard table is an ordinary object that
 * must be loaded before GetId can find a name.
 */
#include "engine/scene/services/Services.h"

#include "engine/foundation/resources/ResourceRepository.h"

#include <pugixml.hpp>

namespace KEL {

int32_t AdProviderFromName(const std::string& name)
{
    struct Entry {
        const char* name;
        int32_t id;
    };
    // The id comes from the row and not from its position, so rows may stand in any order: "admob"
    // is the eleventh row and gives 2.
    static constexpr Entry kTable[] = {
        {"iad", kAdProviderIad},
        {"iad_fs", kAdProviderIadFullScreen},
        {"chartboost", kAdProviderChartboost},
        {"adbuddiz", kAdProviderAdbuddiz},
        {"adcolony", kAdProviderAdcolony},
        {"quillpond", kAdProviderQuillpond},
        {"flurry", kAdProviderFlurry},
        {"millennialmedia", kAdProviderMillennialMedia},
        {"sponsorpay", kAdProviderSponsorpay},
        {"tapjoy", kAdProviderTapjoy},
        {"admob", kAdProviderAdmob},
        {"unityads", kAdProviderUnityAds},
    };
    for (const Entry& entry : kTable) {
        if (name == entry.name)
            return entry.id;
    }
    return kAdProviderUnknown;
}

// ---------------------------------------------------------------- ads

KCAdManager& KCAdManager::Get()
{
    // C++ constructs a local static once even if several threads make the first call together, but
    // the calls made on the manager afterwards take no lock.
    static KCAdManager manager;
    return manager;
}

// The map holds raw owning pointers, so they are freed here. Copying is deleted in the class
// because two managers would delete the same wrappers.
KCAdManager::~KCAdManager()
{
    for (auto& [id, wrapper] : wrappers_)
        delete wrapper;
}

bool KCAdManager::LoadFromXml(const pugi::xml_node& root)
{
    for (const pugi::xml_node child : root.children()) {
        if (child.type() != pugi::node_element)
            continue;
        KCPropertyMap settings;
        settings.LoadFromXml(child);
        const int32_t id = AdProviderFromName(settings.Get("name").GetString());
        // The first wrapper of a provider stays, since storing a second under the same id would
        // lose the first pointer without deleting it. The range admits 0 to 11, so an unrecognised
        // name, which gives 13, is skipped.
        if (HasProvider(id) || id < kAdProviderIad || id > kAdProviderUnityAds)
            continue;
        KIAdWrapper* wrapper = new KCAdWrapperTest(this);
        // The map takes ownership only on success; a wrapper that refuses is deleted at once.
        // KCAdWrapperTest::Init returns false, so the delete branch is the one taken.
        if (wrapper->Init(settings))
            wrappers_[id] = wrapper;
        else
            delete wrapper;
    }
    return true;
}

KIAdWrapper* KCAdManager::Find(int32_t id) const
{
    const auto it = wrappers_.find(id);
    return it == wrappers_.end() ? nullptr : it->second;
}

bool KCAdManager::HasProvider(int32_t id) const
{
    return Find(id) != nullptr;
}

bool KCAdManager::ShowAd(int32_t id, int32_t adType, const std::string& location)
{
    KIAdWrapper* wrapper = Find(id);
    // False covers two cases: no wrapper is registered, or the wrapper itself declined.
    return wrapper && wrapper->ShowAd(adType, location);
}

int32_t KCAdManager::CacheAd(int32_t id, int32_t adType, const std::string& location)
{
    KIAdWrapper* wrapper = Find(id);
    // The result tells only whether a wrapper received the request; the wrapper's CacheAd returns
    // nothing, so 1 does not mean that an ad is ready.
    if (!wrapper)
        return 0;
    wrapper->CacheAd(adType, location);
    return 1;
}

int32_t KCAdManager::CacheVideo(int32_t id, const std::string& location)
{
    KIAdWrapper* wrapper = Find(id);
    if (!wrapper)
        return 0;
    wrapper->CacheVideo(location);
    return 1;
}

int32_t KCAdManager::RequestRewards(int32_t id)
{
    KIAdWrapper* wrapper = Find(id);
    if (!wrapper)
        return 0;
    wrapper->RequestRewards();
    return 1;
}

int32_t KCAdManager::ShowOfferwall(int32_t id)
{
    KIAdWrapper* wrapper = Find(id);
    if (!wrapper)
        return 0;
    wrapper->ShowOfferwall();
    return 1;
}

int32_t KCAdManager::ClaimReward(int32_t id, const std::string& text)
{
    KIAdWrapper* wrapper = Find(id);
    if (!wrapper)
        return 0;
    wrapper->ClaimReward(text);
    return 1;
}

void KCAdManager::HideAd(int32_t id, int32_t adType, const std::string& location)
{
    // kAdProviderAll is 12, an id that loading never stores, so it has to be expanded into the
    // real providers below. An id without a wrapper is silently ignored.
    if (id != kAdProviderAll) {
        if (KIAdWrapper* wrapper = Find(id))
            wrapper->HideAd(adType, location);
        return;
    }
    for (const int32_t provider : kAllAdProviders) {
        if (KIAdWrapper* wrapper = Find(provider))
            wrapper->HideAd(adType, location);
    }
}

// ---------------------------------------------------------------- game services

KCGameServices& KCGameServices::Get()
{
    static KCGameServices services;
    return services;
}

bool KCGameServices::Login()
{
    // Nothing in the class clears this flag, so IsLoggedIn stays true from the first login on.
    loggedIn_ = 1;
    return true;
}

void KCGameServices::ReportScore(const std::string&, int64_t)
{
}

// ---------------------------------------------------------------- leaderboards

bool KCLeaderboardIds::Load(const std::string& resourceKey)
{
    // Without a repository the document is null as well, and CheckXmlLoaded then ends the program
    // before the pointer is used.
    pugi::xml_document* document = gResourceRepository ? gResourceRepository->GetXml(resourceKey) : nullptr;
    CheckXmlLoaded(document, resourceKey);
    LoadFromXml(document->document_element());
    // Must come after LoadFromXml, which reads from the document. The table keeps its own string
    // copies, so it does not need the document any longer.
    gResourceRepository->Release(document);
    return true;
}

bool KCLeaderboardIds::LoadFromXml(const pugi::xml_node& root)
{
    if (!root)
        return false;
    for (const pugi::xml_node child : root.children()) {
        const pugi::xml_attribute name = child.attribute("name");
        const pugi::xml_attribute id = child.attribute("leaderboard_id");
        // emplace does nothing when the key exists, which is what keeps the first id of a name.
        if (child.type() == pugi::node_element && name && id)
            ids_.emplace(name.value(), id.value());
    }
    return true;
}

const std::string& KCLeaderboardIds::GetId(const std::string& name) const
{
    // Static, so that the reference returned for an unknown name outlives the call.
    static const std::string kNone;
    const auto it = ids_.find(name);
    return it == ids_.end() ? kNone : it->second;
}

} // namespace KEL
