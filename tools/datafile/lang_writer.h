// lang_writer.h -- writes the "LANG" chunk: string ids and, per language and
// region, one string for each id.
#pragma once

#include <string>
#include <vector>

#include "tools/datafile/data_file_writer.h"

namespace datafile {

struct LanguageTables {
  struct Language {
    std::string name;
    std::string region;
    std::vector<std::string> strings;  // one per id; missing ones are written as offset 0
  };
  std::vector<std::string> ids;
  std::vector<Language> languages;
};

void WriteLanguages(DataFileWriter& w, const LanguageTables& tables);

}  // namespace datafile
