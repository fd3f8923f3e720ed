/*
 * Plays a script of timed lines against the running game. Loading turns each line that is not
 * blank or a remark into an Action, made of a moment, a verb and its arguments, and passes it
 * through check, so a bad line is refused before play. begin_frame then advances the play clock,
 * lets go of one-frame buttons and runs the lines that are due, in script order. run performs
 * input, log and simple expectation verbs itself and hands the rest to run_inspection. Between
 * loads next_ only moves forward, until the lines run out or failed_ or quit_ stops it.
 */
#include "platform/engine/ScriptRunner.h"

#include "platform/app/Excerpt.h"
#include "platform/app/Log.h"
#include "platform/core/Component.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Tappable.h"
#include "platform/core/Time.h"
#include "platform/engine/ScriptWords.h"
#include "platform/input/VirtualInput.h"
#include "platform/ui/Label.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
using script_words::parse_number;

/// Splits on blanks; "double quoted" words keep their blanks. False when a quote is left open.
bool split_words(const std::string& line, std::vector<std::string>& out) {
    // A quote has meaning only at the start of a word, and there is no way to escape one inside:
    // `a"b` keeps its quote, `"a b"c` gives two words, and `""` gives an empty word.
    out.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            while (i < line.size() && line[i] != '"') word += line[i++];
            // The line ended before the closing quote.
            if (i >= line.size()) return false;
            ++i;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') word += line[i++];
        }
        out.push_back(word);
    }
    return true;
}

// Gives both clocks, as a script can time its lines by either game seconds or frames.
std::string describe_moment() {
    char buf[96];
    std::snprintf(buf, sizeof buf, "[game %.3f s, frame %lld]", Time::time(),
                  static_cast<long long>(Time::frame_count()));
    return buf;
}

/// The object a player would see and tap: by path from a root, else by name, active only.
GameObject* find_button_object(const std::string& name) {
    Scene* scene = SceneManager::active_scene();
    return scene ? scene->find(name) : nullptr;
}

/// "Type.member" -> the type, and the member's name; false with `error` for an unknown type.
} // namespace

bool ScriptRunner::load_file(const std::string& path, std::string& error) {
    std::error_code ec;
    // On some platforms a directory opens like a file and reads as empty, which would pass for a
    // script with no actions. The error_code overload does not throw, so a path that does not
    // exist goes on to the open test below.
    if (std::filesystem::is_directory(path, ec)) {
        error = path + ": is a directory, not a script";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open the script";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    if (!load_text(ss.str(), error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// Replaces the loaded script and starts it from the first line. Parsing stops at the first bad
// line with its number in `error`; actions_ then holds the lines before it, so after false the
// script is not complete.
bool ScriptRunner::load_text(const std::string& text, std::string& error) {
    actions_.clear();
    next_ = 0;
    // No index can equal this, so the first line that has to wait starts its own timer.
    waiting_for_ = static_cast<std::size_t>(-1);
    std::istringstream in(text);
    std::string line;
    int number = 0;
    double last_clock = 0.0;
    std::vector<std::string> w;
    while (std::getline(in, line)) {
        ++number;
        const std::string at_line = "line " + std::to_string(number) + ": ";
        // Files are read in binary, so Windows line ends arrive with a '\r' that would otherwise
        // stick to the last word.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!split_words(line, w)) {
            error = at_line + "a quoted word is not closed";
            return false;
        }
        // '#' makes a remark only at the start of the line's first word; further on it is ordinary
        // text.
        if (w.empty() || w[0][0] == '#') continue;
        Action a;
        a.line = number;
        std::size_t i = 0;
        // The leading "at" is optional: "at 5 tap Play" and "5 tap Play" mean the same.
        if (w[i] == "at") ++i;
        if (i >= w.size()) {
            error = at_line + "expected a moment";
            return false;
        }
        double v = 0.0;
        // A keyword followed by an unusable number matches none of the branches and ends in the
        // error below, which quotes the keyword.
        if (w[i] == "frame" && i + 1 < w.size() && parse_number(w[i + 1], v) && v >= 0) {
            a.when = Action::When::Frame;
            a.at = v;
            i += 2;
        } else if (w[i] == "game" && i + 1 < w.size() && parse_number(w[i + 1], v) && v >= 0) {
            a.when = Action::When::GameTime;
            a.at = v;
            i += 2;
        } else if (w[i] == "scene" && i + 1 < w.size()) {
            a.when = Action::When::Scene;
            a.when_scene = w[i + 1];
            i += 2;
        } else if (w[i][0] == '+' && parse_number(w[i].substr(1), v) && v >= 0) {
            a.when = Action::When::PlayClock;
            // Relative to the last play-clock moment in the script, not to when the previous line
            // ran. After "5 tap A" and "scene Main tap B", a line "+1 tap C" is due at 6, however
            // late the scene came.
            a.at = last_clock + v;
            i += 1;
        } else if (parse_number(w[i], v) && v >= 0) {
            a.when = Action::When::PlayClock;
            a.at = v;
            i += 1;
        } else {
            error = at_line + quote_excerpt(w[i]) +
                    " is not a moment (seconds, +seconds, game S, frame N or scene NAME)";
            return false;
        }
        if (a.when == Action::When::PlayClock) last_clock = a.at;
        if (i >= w.size()) {
            error = at_line + "expected an action";
            return false;
        }
        a.verb = w[i++];
        a.args.assign(w.begin() + static_cast<std::ptrdiff_t>(i), w.end());
        std::string why;
        if (!check(a, why)) {
            error = at_line + why;
            return false;
        }
        actions_.push_back(std::move(a));
    }
    return true;
}

// Takes actions built elsewhere and holds them to the same checks as text. Everything is checked
// before anything is replaced, so on false the script loaded earlier stays in place.
bool ScriptRunner::load_actions(std::vector<Action> actions, std::string& error) {
    for (const Action& a : actions) {
        std::string why;
        if (!check(a, why)) {
            error = "line " + std::to_string(a.line) + ": " + why;
            return false;
        }
    }
    actions_ = std::move(actions);
    next_ = 0;
    waiting_for_ = static_cast<std::size_t>(-1);
    return true;
}

// Moments are reached, not matched: a line whose time has passed is still due. The small margin
// absorbs rounding in summed frame times, so 0.9999999995 counts as 1. A scene moment is
// different, as it holds only while that scene is the active one.
bool ScriptRunner::due(const Action& a) const {
    switch (a.when) {
    case Action::When::PlayClock:
        return play_clock_ + 1e-9 >= a.at;
    case Action::When::GameTime:
        return Time::time() + 1e-9 >= a.at;
    case Action::When::Frame:
        return static_cast<double>(Time::frame_count()) >= a.at;
    case Action::When::Scene:
        return SceneManager::active_scene_name() == a.when_scene;
    }
    return true;
}

// Logs the script's line number and marks the run as failed, which keeps begin_frame from starting
// another line. It does not leave the current action; callers return themselves.
void ScriptRunner::fail(const Action& a, const std::string& why) {
    failed_ = true;
    Log::error("script line " + std::to_string(a.line) + ": " + escape_unprintable(why));
}

void ScriptRunner::begin_frame(float real_dt) {
    // The play clock counts frames' real durations from the first frame: unlike game time it
    // runs on while the game is frozen behind a dialog, so a script can always reach the button.
    play_clock_ += real_dt;
    // Ends each "press" of the previous frame, so the button is down for one frame. This comes
    // before the loop, so that a new press of the same button in this frame is not undone, and it
    // happens even when the script has ended.
    for (const std::string& b : pressed_) VirtualInput::set_button(b, false);
    pressed_.clear();
    // Lines run in order; a line waits for its moment, and so do all lines after it. A failed
    // line ends the script: what follows it was written for a game that did what it said.
    while (next_ < actions_.size() && !quit_ && !failed_) {
        // Several lines can run in one frame, as long as each next one is already due.
        const Action& a = actions_[next_];
        if (!due(a)) {
            if (scene_wait_expired(a)) ++next_;
            break;
        }
        run(actions_[next_++]);
    }
}

// Starts the timer when a line is first found not due, so time spent on earlier lines does not
// count. It uses the real clock, and only scene moments can expire; other lines wait without
// limit.
bool ScriptRunner::scene_wait_expired(const Action& a) {
    const auto now = std::chrono::steady_clock::now();
    if (waiting_for_ != next_) {
        waiting_for_ = next_;
        waiting_since_ = now;
    }
    if (a.when != Action::When::Scene) return false;
    const double waited = std::chrono::duration<double>(now - waiting_since_).count();
    if (waited < scene_wait_limit) return false;
    char limit[32];
    std::snprintf(limit, sizeof limit, "%g", scene_wait_limit);
    fail(a, "the scene \"" + a.when_scene + "\" did not come within " + limit + " s (running \"" +
                SceneManager::active_scene_name() + "\")");
    return true;
}

// The action is logged and announced through on_action before it takes effect, so a failure
// message follows the line that caused it.
void ScriptRunner::run(const Action& a) {
    std::string text = "script: " + describe_moment() + " " + a.verb;
    for (const std::string& arg : a.args) text += " " + escape_unprintable(arg);
    Log::info(text);
    if (on_action) on_action(a);
    if (a.verb == "tap") {
        GameObject* g = find_button_object(a.args[0]);
        if (!g) {
            fail(a, "no active object \"" + a.args[0] + "\" to tap");
            return;
        }
        // The first Tappable component decides: if it refuses the tap, the line fails and later
        // components are not tried.
        for (const auto& c : g->components()) {
            if (auto* t = dynamic_cast<Tappable*>(c.get())) {
                if (!t->tap()) fail(a, "\"" + a.args[0] + "\" did not take the tap");
                return;
            }
        }
        fail(a, "\"" + a.args[0] + "\" is not a button");
    } else if (a.verb == "hold") {
        VirtualInput::set_button(a.args[0], true);
    } else if (a.verb == "release") {
        VirtualInput::set_button(a.args[0], false);
    } else if (a.verb == "press") {
        // Unlike "hold", which lasts until a "release", this is noted in pressed_ for the next
        // begin_frame to undo.
        VirtualInput::set_button(a.args[0], true);
        pressed_.push_back(a.args[0]);
    } else if (a.verb == "axis") {
        double v = 0.0;
        parse_number(a.args[1], v);
        VirtualInput::set_axis(a.args[0], static_cast<float>(v));
    } else if (a.verb == "back") {
        VirtualInput::press_back();
    } else if (a.verb == "screenshot") {
        // A run without a renderer can still play the script: the missing picture is a warning,
        // while one that was tried and failed ends the script.
        if (!screenshot) {
            Log::warning("script: no renderer in this run; screenshot " + a.args[0] + " skipped");
        } else if (!screenshot(a.args[0])) {
            fail(a, "screenshot " + a.args[0] + " failed");
        }
    } else if (a.verb == "quit") {
        quit_ = true;
    } else if (a.verb == "scene-wait") {
        // Applies to every later wait for a scene, until another scene-wait changes it.
        parse_number(a.args[0], scene_wait_limit);
    } else if (a.verb == "log") {
        std::string msg;
        for (const std::string& arg : a.args) msg += (msg.empty() ? "" : " ") + arg;
        Log::info(escape_unprintable(msg));
    } else if (a.verb == "expect-scene") {
        if (SceneManager::active_scene_name() != a.args[0]) {
            fail(a, "expected scene \"" + a.args[0] + "\", running \"" + SceneManager::active_scene_name() +
                        "\"");
        }
    } else if (a.verb == "expect-log") {
        std::string msg;
        for (const std::string& arg : a.args) msg += (msg.empty() ? "" : " ") + arg;
        if (!Log::contains(msg) && !Log::contains(escape_unprintable(msg)))
            fail(a, "expected the log line \"" + msg + "\"");
    } else if (a.verb == "expect-text") {
        GameObject* g = find_button_object(a.args[0]);
        // Null both when no active object has the name and when it has no Label, so the two share
        // one message.
        const Label* l = g ? g->get_component<Label>() : nullptr;
        std::string want;
        // The words are joined with single blanks and must equal the whole label, so a text with a
        // double blank has to be quoted.
        for (std::size_t i = 1; i < a.args.size(); ++i) want += (want.empty() ? "" : " ") + a.args[i];
        if (!l) {
            fail(a, "no active label \"" + a.args[0] + "\"");
        } else if (l->text != want) {
            fail(a, "label \"" + a.args[0] + "\" shows \"" + l->text + "\", not \"" + want + "\"");
        }
    } else if (a.verb == "expect-object") {
        if (!find_button_object(a.args[0])) fail(a, "expected an active object \"" + a.args[0] + "\"");
    } else {
        // check has refused unknown verbs, so what is left belongs to run_inspection.
        run_inspection(a);
    }
}
