#pragma once

#include <string>

// A rule that adds flag bits to every texture loaded afterwards whose file name contains `text`.
class TTextureFilter {
public:
  std::string text;
  int flags = 0;
};
