#pragma once

#include <stdexcept>
#include <string>

namespace kivo {

// Authored data that cannot be used: names the file, the JSON path inside it
// and what is wrong ("course/catalogue.json: /blockGroups/2/blocks/0: unknown
// block \"spinner\"").
class AssetError : public std::runtime_error {
  public:
    AssetError(std::string file, std::string path, std::string fault)
        : std::runtime_error(file + ": " + (path.empty() ? "(root)" : path) + ": " + fault),
          file_(std::move(file)),
          path_(std::move(path)),
          fault_(std::move(fault)) {}

    const std::string& file() const { return file_; }
    const std::string& path() const { return path_; }
    const std::string& fault() const { return fault_; }

  private:
    std::string file_;
    std::string path_;
    std::string fault_;
};

}  // namespace kivo
