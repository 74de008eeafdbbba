/*
 * Gives a test a new folder under the system's temporary directory and makes it current, then
 * restores the former directory and deletes the folder with its contents.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

/// An empty folder that is the current directory for as long as this object lives.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::random_device random;
    // create_directory returns false if the folder exists already, and then another name is drawn.
    do {
      m_path = std::filesystem::temp_directory_path() / ("velm-test-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(m_path));
    std::filesystem::current_path(m_path);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() {
    // Left first, since some systems refuse to remove the current directory.
    std::filesystem::current_path(m_former);
    std::filesystem::remove_all(m_path);
  }

  std::string read(const std::string& name) const {
    std::ostringstream text;
    text << std::ifstream(m_path / name).rdbuf();
    return text.str();
  }

 private:
  std::filesystem::path m_former = std::filesystem::current_path();
  std::filesystem::path m_path;
};
