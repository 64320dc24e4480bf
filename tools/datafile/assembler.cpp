// assembler.cpp -- interpreter mnemonics to instruction words.
#include "tools/datafile/assembler.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

namespace datafile {
namespace {

int TypeCode(char c) {
  switch (c) {
    case 'd': return 0;
    case 'f': return 1;
    case 'i': return 2;
    case 'l': return 3;
    case 'b': return 4;
    case 'v': return 5;
    case 's': return 6;
    case 'S': return 7;
    case 'x': return 8;
    case 'u': return 9;
    case 'e': return 15;
    default: return -1;
  }
}

const std::map<std::string, int>& Opcodes() {
  static const std::map<std::string, int> table = {
      {"push", 0},   {"pushloc", 1}, {"pushglb", 2}, {"pushbltn", 3}, {"pushi", 4}, {"pop", 5},
      {"dup", 6},    {"conv", 7},    {"mul", 8},     {"div", 9},      {"rem", 10},  {"mod", 11},
      {"add", 12},   {"sub", 13},    {"and", 14},    {"or", 15},      {"xor", 16},  {"neg", 17},
      {"not", 18},   {"shl", 19},    {"shr", 20},    {"set", 21},     {"b", 22},    {"bt", 23},
      {"bf", 24},    {"call", 25},   {"callv", 25},  {"pushenv", 26}, {"popenv", 27}, {"ret", 28},
      {"exit", 29},  {"popz", 30},
  };
  return table;
}

const std::map<std::string, int>& Targets() {
  static const std::map<std::string, int> table = {
      {"self", -1},  {"other", -2},     {"all", -3},    {"noone", -4},  {"global", -5},
      {"declared", -6}, {"local", -7},  {"localself", -8}, {"member", -9}, {"container", -10},
      {"scope", -11}, {"enclosing", -12}, {"argument", -13}, {"unset", -14},
  };
  return table;
}

struct Line {
  int number;
  std::string op;
  std::vector<std::string> args;
  uint32_t at;  // byte offset
};

bool ParseRef(const std::string& text, bool noconf, uint32_t* ref, int* immediate) {
  size_t dot = text.rfind('.');
  if (dot == std::string::npos) return false;
  std::string target = text.substr(0, dot), id = text.substr(dot + 1);
  bool array = id.size() > 2 && id.compare(id.size() - 2, 2, "[]") == 0;
  if (array) id.resize(id.size() - 2);
  *ref = static_cast<uint32_t>(strtol(id.c_str(), nullptr, 0)) & 0x0FFFFFFF;
  if (!array) *ref |= 1u << 31;
  if (noconf) *ref |= 1u << 28;
  *immediate = 0;
  if (target != "stack") {
    *ref |= 1u << 29;
    auto t = Targets().find(target);
    *immediate = t != Targets().end() ? t->second : static_cast<int>(strtol(target.c_str(), nullptr, 0));
  }
  return true;
}

int Kind(const std::string& s) {
  static const std::map<std::string, int> kinds = {{"lt", 1}, {"le", 2}, {"eq", 3}, {"ne", 4}, {"ge", 5}, {"gt", 6}};
  auto k = kinds.find(s);
  return k != kinds.end() ? k->second : atoi(s.c_str());
}

}  // namespace

std::vector<uint32_t> Assemble(const std::string& source, std::string* error) {
  std::vector<Line> lines;
  std::map<std::string, uint32_t> labels;
  std::istringstream in(source);
  std::string text;
  int number = 0;
  uint32_t at = 0;
  auto fail = [&](int line, const std::string& what) {
    if (error) *error = "line " + std::to_string(line) + ": " + what;
    return std::vector<uint32_t>();
  };
  // First pass: labels and sizes.
  while (std::getline(in, text)) {
    ++number;
    if (size_t c = text.find(';'); c != std::string::npos) text.resize(c);
    std::istringstream words(text);
    std::string word;
    Line line{number, "", {}, at};
    while (words >> word) {
      if (line.op.empty() && word.back() == ':') {
        labels[word.substr(0, word.size() - 1)] = at;
        continue;
      }
      if (line.op.empty()) line.op = word;
      else line.args.push_back(word);
    }
    if (line.op.empty()) continue;
    line.at = at;
    std::string base = line.op.substr(0, line.op.find_first_of(".:"));
    if (base == "word") {
      at += 4;
    } else {
      size_t dot = line.op.find('.');
      int t1 = dot != std::string::npos ? TypeCode(line.op[dot + 1]) : 15;
      bool operand = (base == "push" && t1 != 15 && !(t1 == 5 && line.args.empty())) || base == "pushloc" ||
                     base == "pushglb" || base == "pushbltn" || (base == "pop" && t1 != 15) ||
                     (base == "call" && line.op == "call");
      at += 4;
      if (operand) at += (t1 == 0 || t1 == 3) ? 8 : 4;
    }
    lines.push_back(line);
  }
  std::vector<uint32_t> out;
  for (const Line& line : lines) {
    std::string op = line.op;
    std::string base = op.substr(0, op.find('.'));
    if (base == "word") {
      if (line.args.empty()) return fail(line.number, "word needs a value");
      out.push_back(static_cast<uint32_t>(strtoul(line.args[0].c_str(), nullptr, 0)));
      continue;
    }
    std::string suffix = op.size() > base.size() ? op.substr(base.size() + 1) : "";
    auto o = Opcodes().find(base);
    if (o == Opcodes().end()) return fail(line.number, "unknown mnemonic " + base);
    int opcode = o->second;
    int t1 = 15, t2 = 15;
    bool objectForm = false, exitForm = false;
    if (suffix == "obj") objectForm = true;
    else if (suffix == "exit") exitForm = true;
    else {
      if (suffix.size() >= 1) t1 = TypeCode(suffix[0]);
      if (suffix.size() >= 3) t2 = TypeCode(suffix[2]);
      if (t1 < 0 || t2 < 0) return fail(line.number, "unknown type in " + op);
      if (suffix.empty() && (base == "pushloc" || base == "pushglb" || base == "pushbltn")) t1 = 5;
    }
    uint32_t w = static_cast<uint32_t>(opcode) << 24 | static_cast<uint32_t>(t1) << 16 | static_cast<uint32_t>(t2) << 20;
    std::vector<uint32_t> operand;
    std::vector<std::string> args = line.args;
    // Trailing modifiers.
    for (size_t i = 0; i < args.size();) {
      if (args[i] == "mode" && i + 1 < args.size()) {
        w |= (static_cast<uint32_t>(atoi(args[i + 1].c_str())) & 0xF) << 8;
        args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
      } else if (args[i] == "logical") {
        w |= 0x8000;
        args.erase(args.begin() + static_cast<long>(i));
      } else {
        ++i;
      }
    }
    bool noconf = false;
    for (size_t i = 0; i < args.size(); ++i)
      if (args[i] == "noconf") {
        noconf = true;
        args.erase(args.begin() + static_cast<long>(i));
        break;
      }
    auto arg = [&](size_t i) -> const std::string& {
      static const std::string empty;
      return i < args.size() ? args[i] : empty;
    };
    auto label = [&](const std::string& name, bool* ok) -> uint32_t {
      auto l = labels.find(name);
      *ok = l != labels.end();
      if (!*ok) return 0;
      int32_t words = (static_cast<int32_t>(l->second) - static_cast<int32_t>(line.at)) / 4;
      return static_cast<uint32_t>(words) & 0x7FFFFF;
    };
    bool ok = true;
    if (base == "push" && t1 == 15) {
      w |= static_cast<uint32_t>(atoi(arg(0).c_str())) & 0xFFFF;
    } else if (base == "push" && t1 == 5 && args.empty()) {
      w |= 0xFFF2;  // the unset target, no reference
    } else if (base == "push" || base == "pushloc" || base == "pushglb" || base == "pushbltn" || (base == "pop" && t1 != 15)) {
      if (base != "push" || t1 == 5) {
        uint32_t ref;
        int immediate;
        if (!ParseRef(arg(0), noconf, &ref, &immediate)) return fail(line.number, "bad variable reference");
        w |= static_cast<uint32_t>(immediate) & 0xFFFF;
        operand.push_back(ref);
      } else if (t1 == 0) {
        double d = strtod(arg(0).c_str(), nullptr);
        uint32_t two[2];
        memcpy(two, &d, 8);
        operand = {two[0], two[1]};
      } else if (t1 == 3) {
        long long v = strtoll(arg(0).c_str(), nullptr, 0);
        uint32_t two[2];
        memcpy(two, &v, 8);
        operand = {two[0], two[1]};
      } else if (t1 == 1) {
        float f = strtof(arg(0).c_str(), nullptr);
        uint32_t one;
        memcpy(&one, &f, 4);
        operand = {one};
      } else {
        operand = {static_cast<uint32_t>(strtoll(arg(0).c_str(), nullptr, 0))};
      }
    } else if (base == "pop") {  // the stack move
      if (arg(0) != "move") return fail(line.number, "pop.e needs move B0 B1");
      w |= (static_cast<uint32_t>(atoi(arg(1).c_str())) & 0xFF) | (static_cast<uint32_t>(atoi(arg(2).c_str())) & 0xFF) << 8;
    } else if (base == "pushi") {
      w = (4u << 24) | (2u << 16) | (15u << 20) | (static_cast<uint32_t>(atoi(arg(0).c_str())) & 0xFFFF);
    } else if (base == "dup") {
      if (arg(0) == "swap") w |= 0x100 | (static_cast<uint32_t>(atoi(arg(1).c_str())) & 0xF) << 4 | (static_cast<uint32_t>(atoi(arg(2).c_str())) & 0xF);
      else w |= static_cast<uint32_t>(atoi(arg(0).c_str())) & 0xFF;
    } else if (base == "set") {
      w |= (static_cast<uint32_t>(Kind(arg(0))) & 0xF) << 8;
    } else if (base == "b" || base == "bt" || base == "bf") {
      w = static_cast<uint32_t>(opcode) << 24 | label(arg(0), &ok);
    } else if (base == "pushenv") {
      w = (26u << 24) | label(arg(0), &ok) | (objectForm ? 1u << 23 : 0u);
    } else if (base == "popenv") {
      w = (27u << 24) | (exitForm ? 0xF00000u : label(arg(0), &ok));
    } else if (op == "call") {
      w = (25u << 24) | (2u << 16) | (static_cast<uint32_t>(atoi(arg(1).c_str())) & 0xFFFF);
      operand = {static_cast<uint32_t>(strtol(arg(0).c_str(), nullptr, 0))};
    } else if (op == "callv") {
      w = (25u << 24) | (5u << 16) | (static_cast<uint32_t>(atoi(arg(0).c_str())) & 0xFFFF);
    }
    if (!ok) return fail(line.number, "unknown label");
    if (!operand.empty()) w |= 1u << 30;
    out.push_back(w);
    out.insert(out.end(), operand.begin(), operand.end());
  }
  return out;
}

}  // namespace datafile
