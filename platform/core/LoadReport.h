// Problems found while reading scene, template or asset files, each with file, object path and field.
#pragma once

#include <string>
#include <vector>

struct LoadProblem {
    std::string file;
    std::string object_path;
    std::string field;
    std::string message;

    /// "file: object/path: field: message", leaving out the empty parts.
    std::string text() const;
};

class LoadReport {
  public:
    void add(LoadProblem p) { problems_.push_back(std::move(p)); }
    bool ok() const { return problems_.empty(); }
    const std::vector<LoadProblem>& problems() const { return problems_; }
    /// Every problem, one per line.
    std::string text() const;

  private:
    std::vector<LoadProblem> problems_;
};
