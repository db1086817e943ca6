/*
 * Builds the text of a model load error: MessageOf maps each kind to its fixed message, and
 * Describe prefixes that message to the problem unless the file was never opened.
 */
#include "engine/anim/B3dLoadError.h"

std::string B3dLoadError::Describe() const {
  const bool opened = kind_ != Kind::MISSING_FILE && kind_ != Kind::UNREADABLE;
  return opened ? std::string(what()) + ": " + problem_ : problem_;
}

const char* B3dLoadError::MessageOf(Kind kind) {
  switch (kind) {
    case Kind::MISSING_FILE:
    case Kind::UNREADABLE:
      return FILE_NOT_FOUND;
    case Kind::MALFORMED:
      return INVALID_FILE;
    case Kind::UNSUPPORTED_VERSION:
      return INVALID_VERSION;
  }
  // Reached only for a kind value outside the four named ones.
  return INVALID_FILE;
}
