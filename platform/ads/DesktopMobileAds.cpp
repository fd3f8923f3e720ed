/*
 * Simulates an ad network in memory, with one shared Core holding the ads, the call history, the
 * event queue and the ad on screen. The handles given to the game carry only an id and a weak
 * reference to the Core, so they do nothing once the network is gone. A load starts a countdown
 * that pump() runs down and answers; showing and closing change state at once. Events are queued
 * and reach the handlers only in a pump() call, so no handler runs inside load, show or close.
 */
#include "platform/ads/DesktopMobileAds.h"

#include "platform/app/Log.h"

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <utility>

namespace {
constexpr std::size_t k_call_history = 1024;
enum class Event { Loaded, FailedToLoad, Opening, FailedToShow, Closed, Reward };

const char* kind_name(DesktopMobileAds::Kind kind) {
    switch (kind) {
    case DesktopMobileAds::Kind::Banner:
        return "banner";
    case DesktopMobileAds::Kind::Interstitial:
        return "interstitial";
    case DesktopMobileAds::Kind::Rewarded:
        return "rewarded";
    }
    return "?";
}
} // namespace

struct DesktopMobileAds::Core {
    // Everything kept for one ad. load_left means something only while the state is Loading, and
    // events are delivered only for rewarded ads.
    struct Record {
        AdInfo info;
        float load_left = 0.0f;
        RewardedAdEvents events;
        /// The game let go of its handle (an interstitial or a rewarded ad nobody can show again).
        bool released = false;
    };
    // An event waiting for delivery. It names its ad by id rather than by pointer, because the
    // record may be erased before its turn comes. The message goes with the two failures, the
    // reward with Reward.
    struct Pending {
        int id;
        Event event;
        std::string message;
        AdReward reward;
    };

    // The seed is read from the member, not from the moved-from parameter. That works because
    // config is declared before rng and so is initialised first.
    explicit Core(DesktopAdConfig c) : config(std::move(c)), rng(config.seed) {}

    DesktopAdConfig config;
    std::mt19937 rng;
    std::string app_id;
    std::vector<AdCall> calls;
    // The ads in use, by id (ids count up from 1 and are never reused). A destroyed ad, or one
    // whose handle is gone, is forgotten once it is off the screen and its events are delivered:
    // a session that loads levels for hours keeps only the ads it can still use.
    std::map<int, Record> records;
    int last_id = 0;
    std::vector<Pending> pending;
    std::optional<Showing> showing;

    // The pointer stays valid while other ads are added, as map nodes do not move, but not past a
    // collect() that erases this ad.
    Record* find(int id) {
        const auto it = records.find(id);
        return it == records.end() ? nullptr : &it->second;
    }
    void record(std::string op, int id, std::string unit, std::string detail = {}) {
        // The most recent calls only: enough for anyone inspecting what the game asked for.
        if (calls.size() >= k_call_history) {
            // Dropping half at once avoids shifting the whole vector on every call: at 1024
            // entries the oldest 512 go, and the new call makes 513.
            calls.erase(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(k_call_history / 2));
        }
        // Logged before the push below, which moves the strings away.
        Log::info("ads: " + op + " " + std::to_string(id) + " " + unit +
                  (detail.empty() ? "" : " " + detail));
        calls.push_back(AdCall{std::move(op), id, std::move(unit), std::move(detail)});
    }
    /// Forgets the ads that are done with: destroyed or let go, not showing, nothing pending.
    void collect() {
        for (auto it = records.begin(); it != records.end();) {
            const int id = it->first;
            const bool done = it->second.info.destroyed || it->second.released;
            // An ad on screen or with a queued event is kept even when done with; a later
            // collect() picks it up.
            const bool busy =
                (showing && showing->id == id) ||
                std::any_of(pending.begin(), pending.end(), [id](const Pending& p) { return p.id == id; });
            it = done && !busy ? records.erase(it) : std::next(it);
        }
    }
    void release(int id) {
        if (Record* r = find(id)) r->released = true;
        collect();
    }
    std::string op_name(const Record& r, const char* what) const {
        return std::string(kind_name(r.info.kind)) + what;
    }

    int create(Kind kind, const std::string& unit, AdSize size, AdPosition position) {
        Record r;
        // Counting starts at 1, which leaves 0 for calls that concern no ad, such as initialize.
        const int id = ++last_id;
        r.info.id = id;
        r.info.kind = kind;
        r.info.unit = unit;
        r.info.size = size;
        r.info.position = position;
        records.emplace(id, std::move(r));
        // From here on only the parameters are used, since r has been moved into the map.
        const std::string detail =
            kind == Kind::Banner ? ad_size_text(size) + " " + ad_position_name(position) : std::string();
        record(std::string(kind_name(kind)) + ".create", id, unit, detail);
        return id;
    }

    void load(int id) {
        Record* r = find(id);
        if (!r) return;
        record(op_name(*r, ".load"), id, r->info.unit);
        // The call is still recorded for a destroyed ad that has not been collected yet, but it
        // starts nothing.
        if (r->info.destroyed) return;
        // Allowed from any state. Loading again restarts the delay and gives up an ad that was
        // already loaded, until the new answer arrives.
        r->info.state = State::Loading;
        // Zero means the answer comes at the next pump, not inside this call.
        r->load_left = config.no_fill ? 0.0f : config.load_seconds;
    }

    bool fills(const Record& r) {
        // Comes before the test units, so they stay unfilled too when there is no network.
        if (config.no_fill) return false;
        if (std::find(config.test_units.begin(), config.test_units.end(), r.info.unit) !=
            config.test_units.end()) {
            return true;
        }
        float rate = config.banner_fill;
        if (r.info.kind == Kind::Interstitial) rate = config.interstitial_fill;
        if (r.info.kind == Kind::Rewarded) rate = config.rewarded_fill;
        // The draw lies in [0, 1), so with the strict comparison a rate of 0 never fills and a
        // rate of 1 always does. Test units return earlier and use up no random number, so they do
        // not shift the results of other ads.
        return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng) < rate;
    }

    void show(int id) {
        Record* r = find(id);
        if (!r) return;
        // An ad already shown is not ready either: each load allows one showing.
        const bool ready = r->info.state == State::Loaded && !r->info.destroyed;
        std::string outcome = "shown";
        if (!ready) {
            // Readiness is judged first, so an unloaded ad reports "not loaded" even while another
            // one is up.
            outcome = "not loaded";
        } else if (showing) {
            outcome = "another ad is showing";
        }
        record(op_name(*r, ".show"), id, r->info.unit, outcome);
        if (outcome != "shown") {
            // A refused interstitial leaves its trace only in the recorded call. The state is left
            // alone, so a loaded ad refused because of another can be shown later.
            if (r->info.kind == Kind::Rewarded) {
                pending.push_back(
                    {id,
                     Event::FailedToShow,
                     ready ? "Another ad is already showing" : "The ad is not ready to be shown",
                     {}});
            }
            return;
        }
        // Stays Shown after closing too; only a new load makes the ad showable again.
        r->info.state = State::Shown;
        showing = Showing{id, r->info.kind, r->info.unit, 0.0};
        if (r->info.kind == Kind::Rewarded) pending.push_back({id, Event::Opening, {}, {}});
    }

    void destroy(int id) {
        Record* r = find(id);
        if (!r || r->info.destroyed) return;
        record(op_name(*r, ".destroy"), id, r->info.unit);
        // An ad on screen stays there until close_full_screen(), and its record lives as long.
        r->info.destroyed = true;
        if (r->info.state == State::Loading) r->info.state = State::Idle;
        // Must come last, as it may erase the record r points to.
        collect();
    }
};

namespace {
using Core = DesktopMobileAds::Core;

// Has no destructor that releases the record, unlike the two handles below: letting go of the
// handle does not take a banner down, so destroy() has to be called first.
class DesktopBanner final : public BannerView {
  public:
    DesktopBanner(std::weak_ptr<Core> core, int id) : core_(std::move(core)), id_(id) {}
    void load_ad(const AdRequest&) override {
        if (auto c = core_.lock()) c->load(id_);
    }
    void destroy() override {
        if (auto c = core_.lock()) c->destroy(id_);
    }

  private:
    std::weak_ptr<Core> core_;
    int id_;
};

class DesktopInterstitial final : public InterstitialAd {
  public:
    DesktopInterstitial(std::weak_ptr<Core> core, int id) : core_(std::move(core)), id_(id) {}
    // Nobody can show it any more: the network forgets it (once it is off the screen).
    ~DesktopInterstitial() override {
        if (auto c = core_.lock()) c->release(id_);
    }
    void load_ad(const AdRequest&) override {
        if (auto c = core_.lock()) c->load(id_);
    }
    bool is_loaded() const override {
        auto c = core_.lock();
        // Holding c keeps the Core alive while r points into it.
        const Core::Record* r = c ? c->find(id_) : nullptr;
        return r && !r->info.destroyed && r->info.state == DesktopMobileAds::State::Loaded;
    }
    void show() override {
        if (auto c = core_.lock()) c->show(id_);
    }
    void destroy() override {
        if (auto c = core_.lock()) c->destroy(id_);
    }

  private:
    std::weak_ptr<Core> core_;
    int id_;
};

class DesktopRewarded final : public RewardedAd {
  public:
    DesktopRewarded(std::weak_ptr<Core> core, int id) : core_(std::move(core)), id_(id) {}
    // As above; a reward earned while it was up is still paid to its handlers first.
    ~DesktopRewarded() override {
        if (auto c = core_.lock()) c->release(id_);
    }
    void load_ad(const AdRequest&) override {
        if (auto c = core_.lock()) c->load(id_);
    }
    bool is_loaded() const override {
        auto c = core_.lock();
        const Core::Record* r = c ? c->find(id_) : nullptr;
        // No check for destroyed here: only the banner and interstitial handles call
        // Core::destroy.
        return r && r->info.state == DesktopMobileAds::State::Loaded;
    }
    void show() override {
        if (auto c = core_.lock()) c->show(id_);
    }
    void subscribe(RewardedAdEvents events) override {
        if (auto c = core_.lock()) {
            // Replaces the whole earlier set of handlers; they do not add up.
            if (Core::Record* r = c->find(id_)) r->events = std::move(events);
        }
    }

  private:
    std::weak_ptr<Core> core_;
    int id_;
};
} // namespace

DesktopMobileAds::DesktopMobileAds(DesktopAdConfig config)
    : core_(std::make_shared<Core>(std::move(config))) {}
DesktopMobileAds::~DesktopMobileAds() = default;

void DesktopMobileAds::initialize(const std::string& app_id) {
    core_->app_id = app_id;
    core_->record("initialize", 0, app_id);
}

std::shared_ptr<BannerView> DesktopMobileAds::create_banner(const std::string& unit_id, AdSize size,
                                                            AdPosition position) {
    return std::make_shared<DesktopBanner>(core_, core_->create(Kind::Banner, unit_id, size, position));
}

std::shared_ptr<InterstitialAd> DesktopMobileAds::create_interstitial(const std::string& unit_id) {
    // Size and position are fillers here, since a full-screen ad covers everything and its
    // recorded call leaves them out.
    return std::make_shared<DesktopInterstitial>(
        core_, core_->create(Kind::Interstitial, unit_id, AdSize{0, 0}, AdPosition::Center));
}

std::shared_ptr<RewardedAd> DesktopMobileAds::create_rewarded(const std::string& unit_id) {
    return std::make_shared<DesktopRewarded>(
        core_, core_->create(Kind::Rewarded, unit_id, AdSize{0, 0}, AdPosition::Center));
}

// Advances time, answers the loads that are due, delivers the queued events and then forgets
// finished ads. Events queued since the last pump, by show() or close_full_screen(), go out before
// those of the loads answered now.
void DesktopMobileAds::pump(float real_dt) {
    Core& c = *core_;
    if (c.showing) c.showing->seconds += real_dt;
    // Goes in id order, so the same requests, seed and frame times draw the same random numbers.
    // No handler runs in this loop, so none can change the map under it.
    for (auto& [id, r] : c.records) {
        if (r.info.state != State::Loading || r.info.destroyed) continue;
        r.load_left -= real_dt;
        // The tolerance keeps a rounding remainder from costing one more frame: a 1 s load pumped
        // at 0.25 s is answered on the fourth pump.
        if (r.load_left > 1e-6f) continue;
        // Checked before the fill, so an empty unit fails whatever the rates are, and gets this
        // message even when no_fill is on.
        if (r.info.unit.empty()) {
            Log::info("ads: " + std::string(kind_name(r.info.kind)) + " " + std::to_string(id) +
                      " failed: no unit");
            r.info.state = State::Failed;
            c.pending.push_back(
                {r.info.id, Event::FailedToLoad, "Invalid request: the ad unit id is empty", {}});
        } else if (c.fills(r)) {
            Log::info("ads: " + std::string(kind_name(r.info.kind)) + " " + std::to_string(id) + " loaded");
            r.info.state = State::Loaded;
            c.pending.push_back({r.info.id, Event::Loaded, {}, {}});
        } else {
            Log::info("ads: " + std::string(kind_name(r.info.kind)) + " " + std::to_string(id) + " no fill");
            r.info.state = State::Failed;
            c.pending.push_back({r.info.id, Event::FailedToLoad, "No fill", {}});
        }
    }
    // Handlers may create, load or show ads; what they cause waits for the next pump.
    std::vector<Core::Pending> due = std::exchange(c.pending, {});
    for (const Core::Pending& p : due) {
        const Core::Record* r = c.find(p.id);
        // The record may be gone because an earlier handler in this batch let go of the ad.
        // Banners and interstitials have no handlers; their events only hold the record until now.
        if (!r || r->info.kind != Kind::Rewarded) continue;
        // The copy also keeps the running handler alive if it subscribes again or drops its own
        // handle.
        const RewardedAdEvents events = r->events; // a copy: handlers may add records
        switch (p.event) {
        case Event::Loaded:
            if (events.loaded) events.loaded();
            break;
        case Event::FailedToLoad:
            if (events.failed_to_load) events.failed_to_load(p.message);
            break;
        case Event::Opening:
            if (events.opening) events.opening();
            break;
        case Event::FailedToShow:
            if (events.failed_to_show) events.failed_to_show(p.message);
            break;
        case Event::Closed:
            if (events.closed) events.closed();
            break;
        case Event::Reward:
            if (events.user_earned_reward) events.user_earned_reward(p.reward);
            break;
        }
    }
    c.collect();
}

// Refers to the live history: the next recorded call may move or drop entries, so do not hold
// iterators into it across other calls.
const std::vector<AdCall>& DesktopMobileAds::calls() const {
    return core_->calls;
}
void DesktopMobileAds::clear_calls() {
    core_->calls.clear();
}

std::vector<AdCall> DesktopMobileAds::calls(const std::string& op) const {
    std::vector<AdCall> out;
    for (const AdCall& a : core_->calls) {
        if (a.op == op) out.push_back(a);
    }
    return out;
}

std::vector<DesktopMobileAds::AdInfo> DesktopMobileAds::live_banners() const {
    std::vector<AdInfo> out;
    for (const auto& [id, r] : core_->records) {
        if (r.info.kind == Kind::Banner && !r.info.destroyed) out.push_back(r.info);
    }
    return out;
}

std::vector<DesktopMobileAds::AdInfo> DesktopMobileAds::visible_banners() const {
    std::vector<AdInfo> out;
    for (const AdInfo& b : live_banners()) {
        // A banner that is loading again has left the Loaded state, so it is missing here until it
        // is filled.
        if (b.state == State::Loaded) out.push_back(b);
    }
    return out;
}

std::optional<DesktopMobileAds::AdInfo> DesktopMobileAds::ad(int id) const {
    if (const Core::Record* r = core_->find(id)) return r->info;
    return std::nullopt;
}

std::optional<DesktopMobileAds::Showing> DesktopMobileAds::showing() const {
    return core_->showing;
}

void DesktopMobileAds::close_full_screen() {
    Core& c = *core_;
    if (!c.showing) return;
    // Copied because the reset below destroys the original. The reset has to precede collect(), or
    // a released ad would still count as showing.
    const Showing s = *c.showing;
    c.showing.reset();
    c.record(std::string(kind_name(s.kind)) + ".close", s.id, s.unit);
    if (s.kind == Kind::Rewarded) {
        // Queued ahead of Closed, so the reward handler runs before the closing one. With
        // reward_after_seconds at 5, closing at 4.2 s sends only Closed; at the default 0 every
        // close earns the reward.
        if (s.seconds + 1e-6 >= c.config.reward_after_seconds) {
            c.pending.push_back(
                {s.id, Event::Reward, {}, AdReward{c.config.reward_type, c.config.reward_amount}});
        }
        c.pending.push_back({s.id, Event::Closed, {}, {}});
    }
    c.collect();
}

const std::string& DesktopMobileAds::app_id() const {
    return core_->app_id;
}

const DesktopAdConfig& DesktopMobileAds::config() const {
    return core_->config;
}
