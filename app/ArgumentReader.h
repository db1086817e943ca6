#pragma once

#include <charconv>
#include <climits>
#include <optional>
#include <string>
#include <vector>

// Walks a program's arguments for its option parser: each argument in turn, the value an option
// takes from the argument after it, and numbers read whole within a range. Both viewers read
// their command lines through it, so that they word the same mistakes the same way.
//
//   ArgumentReader reader(arguments);
//   while (reader.Next()) {
//     if (reader.Argument() == "--frames") {
//       if (!reader.NumberValue(1, 1 << 30, frames, "a positive whole number", error)) return false;
//     } ...
//   }
class ArgumentReader {
public:
  explicit ArgumentReader(const std::vector<std::string>& arguments) : arguments(arguments) {}

  // Moves to the next argument; false when none is left.
  bool Next() { return ++index < arguments.size(); }
  const std::string& Argument() const { return arguments[index]; }

  // Takes the argument after the current option as its value. False, saying so in `error`, when
  // there is none.
  bool Value(std::string& text, std::string& error) {
    if (index + 1 >= arguments.size()) {
      error = Argument() + " needs a value";
      return false;
    }
    text = arguments[++index];
    return true;
  }

  // Takes the argument after the current option as a number in [low, high]. False, saying in
  // `error` that the option takes `what`, when it is missing or is not such a number.
  template <typename Number>
  bool NumberValue(Number low, Number high, Number& value, const std::string& what, std::string& error) {
    const std::string option = Argument();
    std::string text;
    if (!Value(text, error)) return false;
    if (ParseNumber(text, low, high, value)) return true;
    error = option + " takes " + what + ", not " + text;
    return false;
  }

  // Takes the current argument, which no option claimed, as the program's one file `what` (for
  // example "map"). False, saying why in `error`, when it looks like an option or when a file was
  // `given` already.
  bool File(const std::string& what, std::string& path, bool& given, std::string& error) const {
    if (Argument().starts_with("-")) {
      error = "unknown option " + Argument();
      return false;
    }
    if (given) {
      error = "more than one " + what + " given: " + Argument();
      return false;
    }
    path = Argument();
    given = true;
    return true;
  }

  // Whether an argument follows the current one and is a whole number, for an option whose
  // number may be left out.
  bool WholeNumberFollows() const {
    long long number = 0;
    return index + 1 < arguments.size() && ParseNumber(arguments[index + 1], LLONG_MIN, LLONG_MAX, number);
  }

  // Whether the file an output option names can be written, as `check` (a writer's CheckPath)
  // finds; `path` is none when the option was not given. Says why not in `error`, naming the
  // file, or the option when it was given an empty name.
  static bool CheckOutput(const std::optional<std::string>& path, const std::string& option,
                          bool (*check)(const std::string& path, std::string& error), std::string& error) {
    if (!path || check(*path, error)) return true;
    error = (path->empty() ? option : *path) + ": " + error;
    return false;
  }

  // The whole of `text` as a number in [low, high]; `value` is left as it was otherwise.
  template <typename Number>
  static bool ParseNumber(const std::string& text, Number low, Number high, Number& value) {
    Number parsed{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error != std::errc() || end != text.data() + text.size() || !(parsed >= low && parsed <= high)) return false;
    value = parsed;
    return true;
  }

private:
  const std::vector<std::string>& arguments;
  size_t index = static_cast<size_t>(-1);  // before the first argument
};
