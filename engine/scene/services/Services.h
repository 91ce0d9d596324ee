#pragma once
// Online services the engine knows from mobile platforms: advertising
// networks behind one manager, the game service's login and score report,
// and the table from the game's leaderboard names to platform ids. On this
// desktop platform they answer locally and reach no network: no ad
// provider registers (every ad request answers "not available"), the
// login succeeds at once and scores go nowhere.
//
//     KCGameServices::Get().Login();                       // true
//     KCAdManager::Get().ShowAd(kAdProviderAdmob, 0, "x"); // false
//     KCGameServices::Get().ReportScore(ids.GetId("score"), 1200);
#include "engine/foundation/core/PropertyMap.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace pugi {
class xml_node;
}

namespace KEL {

// Ad provider ids.
enum : int32_t {
    kAdProviderIad = 0,
    kAdProviderIadFullScreen = 1,
    kAdProviderAdmob = 2,
    kAdProviderChartboost = 3,
    kAdProviderAdbuddiz = 4,
    kAdProviderAdcolony = 5,
    kAdProviderQuillpond = 6,
    kAdProviderFlurry = 7,
    kAdProviderMillennialMedia = 8,
    kAdProviderSponsorpay = 9,
    kAdProviderTapjoy = 10,
    kAdProviderUnityAds = 11,
    kAdProviderAll = 12,     // every provider of kAllAdProviders
    kAdProviderUnknown = 13, // a name no provider has
};

// The providers that kAdProviderAll stands for, in the order they are asked.
inline constexpr std::array<int32_t, 12> kAllAdProviders = {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 2, 11};

// Exact, case-sensitive: "iad" 0, "iad_fs" 1, "chartboost" 3, "adbuddiz" 4,
// "adcolony" 5, "quillpond" 6, "flurry" 7, "millennialmedia" 8,
// "sponsorpay" 9, "tapjoy" 10, "admob" 2, "unityads" 11; anything else 13.
int32_t AdProviderFromName(const std::string& name);

class KCAdManager;

// One provider's wrapper.
class KIAdWrapper {
public:
    virtual ~KIAdWrapper() = default;
    virtual bool Init(const KCPropertyMap& settings) = 0;
    virtual void ShowOfferwall() = 0;
    virtual bool ShowAd(int32_t adType, const std::string& location) = 0;
    virtual void CacheAd(int32_t adType, const std::string& location) = 0;
    virtual void HideAd(int32_t adType, const std::string& location) = 0;
    virtual void RequestRewards() = 0;
    virtual void CacheVideo(const std::string& location) = 0;
    virtual void ClaimReward(const std::string& text) = 0;
};

// The only wrapper of this platform: it cannot be initialised, so it never
// registers; its other operations do nothing.
class KCAdWrapperTest final : public KIAdWrapper {
public:
    explicit KCAdWrapperTest(KCAdManager* manager) : manager_(manager) {}
    bool Init(const KCPropertyMap&) override { return false; }
    void ShowOfferwall() override {}
    bool ShowAd(int32_t, const std::string&) override { return false; }
    void CacheAd(int32_t, const std::string&) override {}
    void HideAd(int32_t, const std::string&) override {}
    void RequestRewards() override {}
    void CacheVideo(const std::string&) override {}
    void ClaimReward(const std::string&) override {}
    KCAdManager* GetManager() const { return manager_; }

private:
    KCAdManager* manager_;
    [[maybe_unused]] uint32_t word_ = 0; // kept with the wrapper; nothing reads it
};

// The ad callbacks a wrapper would make; every one is empty by default.
// Nothing calls them on this platform.
class KIAdDelegate {
public:
    virtual ~KIAdDelegate() = default;
    virtual void OnRewardMoney(int32_t /*provider*/, int32_t /*amount*/) {}
    virtual void OnAdNotifyA(int32_t /*provider*/) {}
    virtual void OnAdNotifyB(int32_t /*provider*/) {}
    virtual void OnAdDismissed(int32_t /*provider*/) {}
    virtual void OnAdStateChanged(int32_t /*provider*/, int32_t /*state*/, int32_t /*value*/) {}
    virtual void OnAdEvent6(int32_t /*provider*/, int32_t /*a*/, int32_t /*b*/) {}
    virtual void OnOfferwallReward(int32_t /*provider*/, int32_t /*amount*/) {}
    virtual void OnAdEvent8(int32_t /*provider*/, int32_t /*a*/) {}
};

// The single ad manager: provider id to wrapper (owned), and the delegate
// (not owned). Created on first use, deleted at process exit.
class KCAdManager {
public:
    static KCAdManager& Get();

    KCAdManager() = default;
    ~KCAdManager();
    KCAdManager(const KCAdManager&) = delete;
    KCAdManager& operator=(const KCAdManager&) = delete;

    // Each child of the ads root is one provider's settings (a property
    // bag whose "name" selects the provider); a provider registers only
    // when its wrapper initialises, which none does here. True.
    bool LoadFromXml(const pugi::xml_node& root);
    void SetDelegate(KIAdDelegate* delegate) { delegate_ = delegate; }
    KIAdDelegate* GetDelegate() const { return delegate_; }
    bool HasProvider(int32_t id) const;

    // The wrapper's ShowAd; false when the provider has no wrapper.
    bool ShowAd(int32_t id, int32_t adType, const std::string& location);
    // Forwarded to the provider's wrapper: 1, or 0 when it has none.
    int32_t CacheAd(int32_t id, int32_t adType, const std::string& location);
    int32_t CacheVideo(int32_t id, const std::string& location);
    int32_t RequestRewards(int32_t id);
    int32_t ShowOfferwall(int32_t id);
    int32_t ClaimReward(int32_t id, const std::string& text);
    // Forwarded to the provider's wrapper; kAdProviderAll forwards to the
    // wrapper of every provider of kAllAdProviders that has one, in order.
    void HideAd(int32_t id, int32_t adType, const std::string& location);

private:
    KIAdWrapper* Find(int32_t id) const;

    std::map<int32_t, KIAdWrapper*> wrappers_;
    KIAdDelegate* delegate_ = nullptr;
};

// The game-service callbacks a platform service would make; nothing calls
// them on this platform.
class KCGameCenter_Delegate {
public:
    virtual ~KCGameCenter_Delegate() = default;
    virtual void OnGameCenterCallback1() = 0;
    virtual void OnGameCenterCallback2() = 0;
};

// The single game-service object: enabled, not logged in at start.
class KCGameServices {
public:
    static KCGameServices& Get();

    // Logs in locally: always succeeds.
    bool Login();
    // Scores go nowhere on this platform.
    void ReportScore(const std::string& leaderboardId, int64_t score);
    bool IsEnabled() const { return enabled_ != 0; }
    bool IsLoggedIn() const { return loggedIn_ != 0; }

private:
    uint8_t enabled_ = 1;
    uint8_t loggedIn_ = 0;
    [[maybe_unused]] void* platform_ = nullptr; // no platform service here
};

// The game's leaderboard names to platform leaderboard ids.
class KCLeaderboardIds {
public:
    // Reads the document through the repository; a missing or unparsable
    // one ends the program with its error box. True.
    bool Load(const std::string& resourceKey);
    // Every child with both name and leaderboard_id adds one pair; the
    // first pair of a name stays. False for a missing root.
    bool LoadFromXml(const pugi::xml_node& root);
    // The platform id, or empty text for a name not in the table.
    const std::string& GetId(const std::string& name) const;
    size_t GetCount() const { return ids_.size(); }

private:
    std::map<std::string, std::string> ids_;
};

} // namespace KEL
