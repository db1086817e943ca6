/*
 * Reads the model viewer's command line in one pass with ArgumentReader, setting a field per flag.
 * Repeated flags overwrite, except --seq, whose ranges are appended in order. Rules that involve
 * several arguments are checked after the loop. CheckScreenshot is a separate step that tests
 * whether the output file can be written, and Usage returns the help text.
 */
#include "app/model/ModelViewerOptions.h"

#include "app/ArgumentReader.h"
#include "platform/PngWriter.h"

namespace {

// FIRST-LAST, two frame numbers with FIRST <= LAST.
bool ParseSequence(const std::string& text, ModelViewerOptions::Sequence& sequence) {
  // Splits at the first dash: "10-20" gives first 10 and last 20. The first number must lie from 0
  // to 1 << 24 (16777216). The last may not be below the first, so "20-10" is refused.
  const size_t dash = text.find('-');
  return dash != std::string::npos && ArgumentReader::ParseNumber(text.substr(0, dash), 0, 1 << 24, sequence.first) &&
         ArgumentReader::ParseNumber(text.substr(dash + 1), sequence.first, 1 << 24, sequence.last);
}

}  // namespace

bool ModelViewerOptions::Parse(const std::vector<std::string>& arguments, std::string& error) {
  bool have_model = false;
  ArgumentReader reader(arguments);
  while (reader.Next()) {
    const std::string& argument = reader.Argument();
    // Reads the argument after the flag as its value; on failure the reader fills `error`.
    auto value = [&](std::string& text) { return reader.Value(text, error); };
    std::string text;
    if (argument == "--help" || argument == "-h") {
      help = true;
    } else if (argument == "--info") {
      info = true;
    } else if (argument == "--frames") {
      // Each numeric flag is bounded here; out-of-range or unparsable values stop parsing with the
      // reader's message.
      if (!reader.NumberValue(1, 1 << 30, frames, "a positive whole number", error)) return false;
    } else if (argument == "--frame") {
      if (!reader.NumberValue(0.0f, 1e7f, frame, "a frame number of 0 or more", error)) return false;
    } else if (argument == "--mode") {
      if (!reader.NumberValue(0, 2, mode, "0, 1 or 2", error)) return false;
    } else if (argument == "--seq") {
      if (!value(text)) return false;
      Sequence sequence;
      if (!ParseSequence(text, sequence)) {
        error = "--seq takes a range of frames FIRST-LAST with FIRST <= LAST, not " + text;
        return false;
      }
      // Ranges are kept in the order given, so the first --seq becomes sequence 1, the one playing
      // at start.
      sequences.push_back(sequence);
    } else if (argument == "--texture") {
      if (!value(texture)) return false;
    } else if (argument == "--screenshot") {
      if (!value(text)) return false;
      screenshot = text;
    } else if (!reader.File("model", model_path, have_model, error)) {
      return false;
    }
  }
  // Asking for help succeeds without a model.
  if (!have_model && !help) {
    error = "no model file given";
    return false;
  }
  // The picture is taken when the tick count is reached, so a screenshot without --frames could
  // never be written.
  if (screenshot && frames == 0) {
    error = "--screenshot needs --frames N: the picture is of the last frame";
    return false;
  }
  return true;
}

bool ModelViewerOptions::CheckScreenshot(std::string& error) const {
  // Hands the path and flag name to the shared output check, with PngWriter::CheckPath as the
  // test.
  return ArgumentReader::CheckOutput(screenshot, "--screenshot", PngWriter::CheckPath, error);
}

std::string ModelViewerOptions::Usage() {
  return "Usage: tarvik-model [options] MODEL.b3d\n"
         "Shows a B3D model lit, turning slowly, and plays its animation.\n"
         "\n"
         "Options:\n"
         "  --info             load the model, print its counts and exit without a window\n"
         "  --frames N         run N timer ticks, then end as if Escape was pressed\n"
         "  --screenshot FILE  after the last of the N frames, write the picture to FILE, a .png\n"
         "  --frame F          start paused at frame F of the first sequence\n"
         "  --mode M           start in view M: 0 solid (default), 1 wireframe, 2 bones\n"
         "  --seq FIRST-LAST   play frames FIRST to LAST as a sequence of their own; may be given\n"
         "                     again for further sequences, the first of which plays at start\n"
         "  --texture FILE     lay the image FILE over the whole model; its transparent (and pure\n"
         "                     black) pixels are left out, as for a skin's hat layer\n"
         "  --help             show this text\n"
         "\n"
         "In the window: Up and Down step through the sequences, Left and Right step one frame\n"
         "(and pause), + and - double or halve the speed, Space pauses and plays, the right mouse\n"
         "button cycles solid, wireframe and bone views, dragging with the left button turns the\n"
         "camera, Escape quits.\n";
}
