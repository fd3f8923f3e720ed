// Where a frame's time goes, by engine system. Benchmarks and the game's profile report switch
// it on; switched off, each measured section costs one branch. Work a system triggers in
// another's section (collision messages to scripts during the physics step, say) counts where
// it runs.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>

enum class ProfileSection : std::uint8_t {
    Input,
    Scripts,
    Physics,
    Navigation,
    Animation,
    Ui,
    Audio,
    Render,
    Other,
    Count
};

class FrameProfile {
  public:
    static constexpr std::size_t k_sections = static_cast<std::size_t>(ProfileSection::Count);

    static void set_enabled(bool on) { enabled_ = on; }
    static bool enabled() { return enabled_; }
    /// Clears the figures of the frame that begins.
    static void begin_frame() { seconds_.fill(0.0); }
    /// Seconds spent in `section` so far this frame.
    static double seconds(ProfileSection section) { return seconds_[static_cast<std::size_t>(section)]; }
    /// Seconds of this frame outside drawing (everything but Render).
    static double simulation_seconds();
    /// "scripts", "physics", ...: the section's name in reports.
    static const char* name(ProfileSection section);

    /// Adds the time from construction to destruction to one section (when profiling is on).
    class Scope {
      public:
        explicit Scope(ProfileSection section) : section_(section) {
            if (enabled_) start_ = Clock::now();
        }
        ~Scope() {
            if (enabled_ && start_ != Clock::time_point{})
                seconds_[static_cast<std::size_t>(section_)] +=
                    std::chrono::duration<double>(Clock::now() - start_).count();
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        using Clock = std::chrono::steady_clock;
        ProfileSection section_;
        Clock::time_point start_{};
    };

  private:
    static inline bool enabled_ = false;
    static inline std::array<double, k_sections> seconds_{};
};
