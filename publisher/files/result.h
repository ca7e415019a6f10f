// What a step of the publisher gives back: a value, or the words that say
// why there is none. The publisher goes on past a failed area, so its own
// work on the board's files reports failures as values and never ends the
// run (the programs' text-file layer, which does, is not used here).
#pragma once

#include <string>
#include <utility>

namespace publisher {

/// Why a step failed, in words for the user: what was being done, on which
/// file, and the system's reason ("cannot put 1.htm live in www: Read-only
/// file system").
struct Failure {
  std::string words;
};

/// The words of a failed call: "cannot " ACTION " " NAME ": " the host's
/// words for `error`.
Failure CallFailure(std::string_view action, std::string_view name, int error);

/// Success, or a Failure.
class Status {
 public:
  Status() = default;
  Status(Failure failure) : failure_(std::move(failure.words)) {}  // NOLINT
  static Status Ok() { return {}; }
  bool ok() const { return failure_.empty(); }
  const std::string& failure() const { return failure_; }

 private:
  std::string failure_;
};

/// A value, or a Failure. The value is read only once ok() said so; a
/// Result that failed holds a value made by T's default constructor.
template <typename T>
class Result {
 public:
  Result(T value) : value_(std::move(value)), ok_(true) {}         // NOLINT
  Result(Failure failure) : failure_(std::move(failure.words)) {}  // NOLINT
  bool ok() const { return ok_; }
  T& operator*() { return value_; }
  const T& operator*() const { return value_; }
  T* operator->() { return &value_; }
  const T* operator->() const { return &value_; }
  const std::string& failure() const { return failure_; }
  Status status() const { return ok() ? Status() : Status(Failure{failure_}); }

 private:
  T value_{};
  bool ok_ = false;
  std::string failure_;
};

}  // namespace publisher
