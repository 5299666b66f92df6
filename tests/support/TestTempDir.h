/*
 * Gives a test its own directory and small helpers to read and write whole files in it. The name
 * joins the running test's name, the process id and a counter, so parallel processes and several
 * objects in one test do not collide.
 */
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class TestTempDir {
public:
    TestTempDir() {
        static std::atomic<int> counter{0};
        // Null when no test is running; the name then rests on the process id and counter alone.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "thaichess_";
        if (info) name += std::string(info->test_suite_name()) + "_" + info->name();
        // Parameterised tests have '/' in their names, which would otherwise create nested
        // directories.
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        name += "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
        _path = std::filesystem::temp_directory_path() / name;
        // Process ids are reused, so an earlier run may have left a directory of this name.
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    ~TestTempDir() {
        // The error_code overload reports a failed removal without throwing from the destructor.
        std::error_code error;
        std::filesystem::remove_all(_path, error);
    }
    // A copy would remove the directory while the other object still uses it.
    TestTempDir(const TestTempDir&) = delete;
    TestTempDir& operator=(const TestTempDir&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    // The directory as text ending with "/".
    std::string DirText() const { return _path.string() + "/"; }

    // A file that cannot be opened reads as an empty string.
    static std::string ReadText(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void WriteText(const std::filesystem::path& path, const std::string& text) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }

private:
    std::filesystem::path _path;
};
