/*
 * Keeps one process-wide sink, built on first use, and passes each written line to it when one is
 * set.
 */
#include "platform/DebugLog.h"

#include <utility>

namespace {

DebugLog::Sink& CurrentSink() {
  static DebugLog::Sink sink;
  return sink;
}

}  // namespace

void DebugLog::Write(const std::string& line) {
  if (CurrentSink()) CurrentSink()(line);
}

void DebugLog::SetSink(Sink sink) { CurrentSink() = std::move(sink); }
