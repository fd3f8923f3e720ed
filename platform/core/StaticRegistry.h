// The game's and the engine's static state by name ("GamePlay.EnemyCount"): read and written as
// JSON by scripted play and checksums, and put back to its start values between tests.
//
//     StaticRegistry::add("GamePlay.EnemyCount", &GamePlay::EnemyCount);
//     StaticRegistry::add_reset("GameManager.instance", [] { GameManager::instance.reset(); });
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/JsonNumber.h"
#include "platform/core/Ref.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class StaticRegistry {
  public:
    struct Entry {
        std::string name;
        /// The current value as JSON (null for a static with no value view).
        std::function<nlohmann::json()> get;
        /// Writes a value; false (nothing written) when the JSON does not fit the static's type.
        std::function<bool(const nlohmann::json&)> set;
        /// Puts the start value back.
        std::function<void()> reset;
        /// False for a static that StateChecksum leaves out (see leave_out_of_checksum).
        bool checksummed = true;
    };

    /// A plain static (bool, integer, float, enum as its integer, or a handle). Its value at the
    /// first registration is its start value; registering the same name again changes nothing,
    /// so a registration repeated after play has changed the value keeps the true start value.
    template <class V> static void add(std::string name, V* address) {
        Entry e;
        e.name = std::move(name);
        const V start = *address;
        e.reset = [address, start] { *address = start; };
        if constexpr (std::is_same_v<V, bool>) {
            e.get = [address] { return nlohmann::json(*address); };
            e.set = [address](const nlohmann::json& j) {
                if (!j.is_boolean()) return false;
                *address = j.get<bool>();
                return true;
            };
        } else if constexpr (std::is_integral_v<V>) {
            e.get = [address] { return nlohmann::json(static_cast<long long>(*address)); };
            e.set = [address](const nlohmann::json& j) {
                // Only a value the static's type holds: 3e9 is no 32-bit count.
                return j.is_number_integer() && json_number::to_int(j, *address);
            };
        } else if constexpr (std::is_enum_v<V>) {
            e.get = [address] { return nlohmann::json(static_cast<long long>(*address)); };
            e.set = [address](const nlohmann::json& j) {
                std::underlying_type_t<V> value{};
                if (!j.is_number_integer() || !json_number::to_int(j, value)) return false;
                *address = static_cast<V>(value);
                return true;
            };
        } else if constexpr (std::is_floating_point_v<V>) {
            e.get = [address] { return nlohmann::json(static_cast<double>(*address)); };
            e.set = [address](const nlohmann::json& j) { return json_number::to_float(j, *address); };
        } else {
            // A handle: shown as the target's object path, not writable by value.
            e.get = [address]() -> nlohmann::json {
                auto* target = address->try_get();
                if (!target) return nullptr;
                if constexpr (std::is_same_v<std::remove_cvref_t<decltype(*target)>, GameObject>)
                    return target->path();
                else
                    return target->game_object().path();
            };
            e.set = [](const nlohmann::json&) { return false; };
        }
        put(std::move(e));
    }

    /// A static that is only reset (engine bookkeeping, caches).
    static void add_reset(std::string name, std::function<void()> reset);
    /// A static reached through functions (private engine state such as the random source's
    /// state or the time scale). Registering the same name again changes nothing.
    static void add_view(std::string name, std::function<nlohmann::json()> get,
                         std::function<bool(const nlohmann::json&)> set, std::function<void()> reset);

    /// Leaves a registered static out of the state checksum: a choice whose effects the
    /// checksum already sees in the state it changes, and whose default must hash as before it
    /// existed.
    static void leave_out_of_checksum(std::string_view name);

    static const Entry* find(std::string_view name);
    /// In registration order.
    static const std::vector<Entry>& entries();
    /// Every registered static back to its start value.
    static void reset_all();

  private:
    static void put(Entry e);
    static std::vector<Entry>& table();
};
