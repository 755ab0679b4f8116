#include "engine/label.h"

#include <vector>

namespace engine {

namespace {

// Appends text to the runs, splitting line breaks (CR LF, LF, CR) into "\n" runs.
void AppendText(std::vector<TextRun>& runs, std::string_view text, const TextRun& style) {
  std::string current;
  auto flush = [&] {
    if (current.empty()) return;
    TextRun run = style;
    run.text = std::move(current);
    runs.push_back(std::move(run));
    current.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      flush();
      runs.push_back(TextRun{std::string(1, '\n'), style.color, style.bold, style.link});
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      continue;
    }
    current += c;
  }
  flush();
}

}  // namespace

std::vector<TextRun> PlainRuns(const std::string& text, Color base, bool baseBold) {
  std::vector<TextRun> runs;
  AppendText(runs, text, TextRun{"", base, baseBold, ""});
  return runs;
}

std::vector<TextRun> ParseRichText(const std::string& text, Color base, bool baseBold) {
  std::vector<TextRun> runs;
  std::vector<TextRun> stack{TextRun{"", base, baseBold, ""}};
  std::vector<std::string> open;  // tag names, to match closing tags
  size_t i = 0;
  while (i < text.size()) {
    const size_t lt = text.find('<', i);
    if (lt == std::string::npos) {
      AppendText(runs, std::string_view(text).substr(i), stack.back());
      break;
    }
    AppendText(runs, std::string_view(text).substr(i, lt - i), stack.back());
    const size_t gt = text.find('>', lt);
    if (gt == std::string::npos) {
      AppendText(runs, std::string_view(text).substr(lt), stack.back());
      break;
    }
    const std::string tag = text.substr(lt + 1, gt - lt - 1);
    TextRun style = stack.back();
    bool known = true;
    if (tag == "b") {
      style.bold = true;
      stack.push_back(style);
      open.push_back("b");
    } else if (tag.rfind("color=", 0) == 0) {
      style.color = Color::Hex(tag.substr(6).c_str());
      stack.push_back(style);
      open.push_back("color");
    } else if (tag.rfind("link=", 0) == 0) {
      style.link = tag.substr(5);
      if (style.link.size() >= 2 && style.link.front() == '"' && style.link.back() == '"')
        style.link = style.link.substr(1, style.link.size() - 2);
      stack.push_back(style);
      open.push_back("link");
    } else if (!tag.empty() && tag[0] == '/' && !open.empty() && open.back() == tag.substr(1)) {
      stack.pop_back();
      open.pop_back();
    } else {
      known = false;
    }
    if (!known) AppendText(runs, std::string_view(text).substr(lt, gt - lt + 1), stack.back());
    i = gt + 1;
  }
  return runs;
}

}  // namespace engine
