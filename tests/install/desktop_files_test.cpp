// What the installed tree gives a desktop: the files in their places, the
// desktop entry, metainfo and manual page passing their validators, and the
// Debian package built from the same install rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>

#include "installed_tree.h"

namespace {

using namespace install_test;

// Installs the build into a temporary prefix for the InstalledTree tests, then checks it by
// reading files directly and by running the system's own validators as child processes. The
// package test works from cpack instead: it builds one .deb, compares its listing and fields with
// what is expected, and hands the same file to the lintian and hardening helpers. An external tool
// that is not found fails its test rather than skipping it, so the machine must have the
// validators installed.
const std::string kAppId = "io.github.ondulo.ondulo";

// GoogleTest makes a new fixture object for each test, so every test here gets its own prefix and
// its own install, and none sees what another left there.
class InstalledTree : public ::testing::Test {
 protected:
  // A fatal assertion inside the install helper only returns from that helper. This wrapper turns
  // it into a fatal failure of SetUp, and GoogleTest then skips the test body instead of checking
  // a half-filled tree.
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(install_build_tree(prefix_.path())); }
  std::string path(const std::string& relative) const { return prefix_.path() + "/" + relative; }
  TempDir prefix_;
};

TEST_F(InstalledTree, HasEveryFileInItsPlace) {
  for (const std::string& f : std::vector<std::string>{
           "bin/ondulo", "share/locale/tr/LC_MESSAGES/wavepkg.mo", "share/locale/en/LC_MESSAGES/wavepkg.mo",
           "share/applications/" + kAppId + ".desktop", "share/icons/hicolor/scalable/apps/ondulo.svg",
           "share/icons/hicolor/48x48/apps/ondulo.png", "share/icons/hicolor/64x64/apps/ondulo.png",
           "share/icons/hicolor/128x128/apps/ondulo.png", "share/metainfo/" + kAppId + ".metainfo.xml",
           "share/man/man1/ondulo.1.gz", "share/doc/ondulo/copyright", "share/doc/ondulo/changelog.gz"})
    EXPECT_TRUE(file_exists(path(f))) << f;
  // Checked before listing: for a folder that does not exist, ls also leaves its standard output
  // empty, so the next check alone could not tell a missing folder from an empty one.
  EXPECT_TRUE(is_directory(path("share/wavepkg/pixmaps")));
  // With -A hidden files are listed too, but not the "." and ".." entries, so empty output means
  // that nothing at all is inside.
  RunResult ls = run({"/bin/ls", "-A", path("share/wavepkg/pixmaps")}, {});
  EXPECT_EQ(ls.out, "") << "the pixmap folder should be empty";
}

TEST_F(InstalledTree, IconPngsHaveTheSizesOfTheirFolders) {
  for (unsigned size : {48u, 64u, 128u}) {
    SCOPED_TRACE(size);
    const std::string dir = std::to_string(size) + "x" + std::to_string(size);
    const std::string png = read_file(path("share/icons/hicolor/" + dir + "/apps/ondulo.png"));
    // The reads below reach byte 23: the signature takes 8 bytes, the first chunk's length and
    // type another 8, then width and height 4 each. Stopping here keeps a truncated file from
    // being indexed past its end.
    ASSERT_GE(png.size(), 24u);
    // The signature's first byte is not a letter, so the name starts at index 1.
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // PNG stores integers with the high byte first: 00 00 00 30 gives 48. Each char goes through
    // uint8_t before it is widened, since a signed char of 0x80 or more would otherwise fill the
    // upper bits with ones.
    auto be32 = [&](size_t at) {
      return (unsigned(uint8_t(png[at])) << 24) | (unsigned(uint8_t(png[at + 1])) << 16) |
             (unsigned(uint8_t(png[at + 2])) << 8) | unsigned(uint8_t(png[at + 3]));
    };
    EXPECT_EQ(be32(16), size);
    EXPECT_EQ(be32(20), size);
  }
}

TEST_F(InstalledTree, IsFreeSoftwareUnderGplVersion3OrLater) {
  const std::string metainfo = read_file(path("share/metainfo/" + kAppId + ".metainfo.xml"));
  EXPECT_NE(metainfo.find("<project_license>GPL-3.0-or-later</project_license>"), std::string::npos)
      << metainfo;
  // Debian's machine-readable form, pointing at the system's copy of the text.
  const std::string copyright = read_file(path("share/doc/ondulo/copyright"));
  // Searching backwards from position 0 can match only at the very start, so the Format line has
  // to be the first one in the file.
  EXPECT_EQ(
      copyright.rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0), 0u)
      << copyright;
  EXPECT_NE(copyright.find("\nFiles: *\n"), std::string::npos);
  EXPECT_NE(copyright.find("\nLicense: GPL-3+\n"), std::string::npos);
  // The space after the line break belongs to the expected text: continuation lines of a field in
  // this format are indented.
  EXPECT_NE(copyright.find("either version 3 of the License, or\n (at your option) any later version."),
            std::string::npos);
  EXPECT_NE(copyright.find("\"/usr/share/common-licenses/GPL-3\""), std::string::npos);
  // Read from the source tree, not from the installed prefix.
  const std::string copying = read_file(std::string(ONDULO_SOURCE_DIR) + "/COPYING");
  EXPECT_NE(copying.find("GNU GENERAL PUBLIC LICENSE\n                       Version 3, 29 June 2007"),
            std::string::npos);
}

TEST_F(InstalledTree, DesktopEntryStartsTheProgramFromTheMenus) {
  const std::string entry = read_file(path("share/applications/" + kAppId + ".desktop"));
  // The line breaks on both sides demand the whole line: "Exec=ondulo %f" or "TryExec=ondulo"
  // would not match.
  EXPECT_NE(entry.find("\nExec=ondulo\n"), std::string::npos);
  EXPECT_NE(entry.find("\nIcon=ondulo\n"), std::string::npos);
  EXPECT_NE(entry.find("\nCategories=AudioVideo;Audio;Electronics;\n"), std::string::npos);
  const std::string validator = find_on_path("desktop-file-validate");
  ASSERT_FALSE(validator.empty()) << "desktop-file-validate is not installed (the test command installs it)";
  RunResult r = run({validator, path("share/applications/" + kAppId + ".desktop")}, {});
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  // Any message fails the test, even one the validator prints while still exiting with 0.
  EXPECT_EQ(r.out + r.err, "");
}

TEST_F(InstalledTree, MetainfoPassesPedanticAppstreamValidation) {
  const std::string appstreamcli = find_on_path("appstreamcli");
  ASSERT_FALSE(appstreamcli.empty()) << "appstreamcli is not installed (the test command installs it)";
  // Without network access the verdict does not depend on whether the linked pages can be reached.
  RunResult r = run({appstreamcli, "validate", "--pedantic", "--no-net",
                     path("share/metainfo/" + kAppId + ".metainfo.xml")},
                    {});
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  // Issues of every severity, pedantic hints included, are one line each.
  EXPECT_FALSE(std::regex_search(r.out + r.err, std::regex("(^|\n)[EWIP]: "))) << r.out << r.err;
  const std::string metainfo = read_file(path("share/metainfo/" + kAppId + ".metainfo.xml"));
  // These are openings of tags, left unclosed so that the rest of an address or further
  // attributes, such as a release date, can change without touching the test.
  for (const char* part :
       {"<url type=\"homepage\">https://", "<screenshot type=\"default\">", "<release version=\"1.0.0\""})
    EXPECT_NE(metainfo.find(part), std::string::npos) << part;
}

TEST_F(InstalledTree, ManualPageFormatsWithoutWarnings) {
  const std::string man = find_on_path("man");
  ASSERT_FALSE(man.empty()) << "man is not installed (the test command installs it)";
  // The -l option formats the given file rather than looking a page up by name, so a copy of the
  // page installed on the system is not tested by mistake. The fixed width keeps line breaks the
  // same whatever the terminal.
  RunResult r = run({man, "--warnings", "-l", path("share/man/man1/ondulo.1.gz")},
                    {"MANWIDTH=80", "MAN_KEEP_FORMATTING="});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  for (const char* section :
       {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "CHOOSING A SOUND CARD", "SAVING PICTURES", "FILES"})
    EXPECT_NE(r.out.find(section), std::string::npos) << section;
}

// Lintian's verdict: every error and warning line (informational tags and
// the notice about running as root pass).
void expect_lintian_clean(const std::string& deb) {
  const std::string lintian = find_on_path("lintian");
  ASSERT_FALSE(lintian.empty()) << "lintian is not installed (the test command installs it)";
  // The exit status is not consulted; the lines collected below decide. The display limit is
  // lifted so that a failure shows each occurrence of a repeated tag.
  RunResult r = run({lintian, "--no-tag-display-limit", deb}, {}, 0, 120000);
  std::string complaints;
  std::istringstream lines(r.out + r.err);
  std::string line;
  while (std::getline(lines, line))
    if (line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0) complaints += line + "\n";
  EXPECT_EQ(complaints, "") << r.out << r.err;
  // A run stopped by the hang guard may have printed no complaint yet, so an empty list counts
  // only if lintian ended by itself.
  EXPECT_FALSE(r.killed);
}

// Whether `readelf -n` finds the x86 control-flow marking in every object
// of `file` (an object, a program or an archive).
bool all_objects_marked_for_cet(const std::string& readelf, const std::string& file, size_t objects) {
  // Given an archive, readelf prints the notes of each member in turn, so the matches in one
  // output can be compared with the number of members.
  RunResult notes = run({readelf, "-n", file}, {});
  size_t marked = 0;
  for (size_t at = notes.out.find("x86 feature: IBT, SHSTK"); at != std::string::npos;
       at = notes.out.find("x86 feature: IBT, SHSTK", at + 1))
    ++marked;
  // With 12 objects and 11 matches the answer is no. Zero objects is also no, since 0 == 0 would
  // otherwise pass an empty archive.
  return notes.exit_status == 0 && objects > 0 && marked == objects;
}

// hardening-check on the packaged program. Two findings depend on more than
// the program's own flags: a sanitizer build leaves _FORTIFY_SOURCE out, and
// the linker marks the program for control-flow protection only when the C
// library's start files carry the marking too (Debian 12's do not), so then
// the program's own objects must carry it.
void expect_hardened(const std::string& deb) {
  const std::string hardening_check = find_on_path("hardening-check");
  const std::string readelf = find_on_path("readelf");
  ASSERT_FALSE(hardening_check.empty())
      << "hardening-check is not installed (devscripts; the test command installs it)";
  ASSERT_FALSE(readelf.empty());
  TempDir unpacked;
  // Extracts the files only; nothing is installed on the machine and no package script runs.
  ASSERT_EQ(run({find_on_path("dpkg-deb"), "-x", deb, unpacked.path()}, {}).exit_status, 0);
  std::vector<std::string> argv = {hardening_check};
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // The choice follows the flags this test itself was compiled with.
  argv.push_back("--nofortify");
#endif
#if defined(__x86_64__) || defined(__i386__)
  bool start_files_marked = true;
  for (const char* start_file : {"Scrt1.o", "crti.o"}) {
    // The compiler is asked because the place of the start files differs between systems. It
    // prints one path and a line break, which is cut off below; for a file it cannot find it
    // prints the bare name.
    RunResult where =
        run({cache_value("CMAKE_CXX_COMPILER"), std::string("-print-file-name=") + start_file}, {});
    // Each start file is a single object, hence the count of 1. One unmarked file is enough to
    // make the result false for good.
    start_files_marked = start_files_marked &&
                         all_objects_marked_for_cet(readelf, where.out.substr(0, where.out.find('\n')), 1);
  }
  if (!start_files_marked) {
    argv.push_back("--nocfprotection");
    RunResult libraries =
        run({"/usr/bin/find", ONDULO_BINARY_DIR, "-name", "libondulo_*.a", "-not", "-path", "*/tests/*"}, {});
    std::istringstream found(libraries.out);
    std::string library;
    int checked = 0;
    while (std::getline(found, library)) {
      RunResult members = run({find_on_path("ar"), "t", library}, {});
      // The ar listing has one member per line, so counting line breaks gives the number of
      // objects that must be marked.
      size_t objects = size_t(std::count(members.out.begin(), members.out.end(), '\n'));
      EXPECT_TRUE(all_objects_marked_for_cet(readelf, library, objects))
          << library << " built without -fcf-protection";
      ++checked;
    }
    // If find matched nothing, the loop would not run and no expectation would fail; this makes
    // such an empty search an error.
    EXPECT_GT(checked, 0) << "no libondulo_*.a under " << ONDULO_BINARY_DIR;
  }
#else
  argv.push_back("--nocfprotection");
#endif
  argv.push_back(unpacked.path() + "/usr/bin/ondulo");
  RunResult r = run(argv, {});
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
}

TEST(DebianPackage, HoldsTheInstalledTreeNamesItsLibrariesAndPassesLintianAndHardeningCheck) {
  // Takes the cpack that lies beside the configured cmake, so both come from the same
  // installation: "/usr/bin/cmake" becomes "/usr/bin/cpack".
  const std::string cpack = cmake_command().substr(0, cmake_command().rfind('/') + 1) + "cpack";
  const std::string dpkg_deb = find_on_path("dpkg-deb");
  ASSERT_TRUE(file_exists(cpack) && !dpkg_deb.empty() && !find_on_path("dpkg-shlibdeps").empty())
      << "cpack, dpkg-deb or dpkg-shlibdeps is missing (the test command installs them)";
  // cpack first builds the tree's "preinstall" target, which is quick in a
  // tree that is built; the hang guard stays below CTest's own limit. One
  // package for every check: two cpack runs at once would build in the same
  // tree.
  TempDir out;
  RunResult built = run({cpack, "-G", "DEB", "--config",
                         std::string(ONDULO_BINARY_DIR) + "/CPackConfig.cmake", "-B", out.path()},
                        {}, 0, 150000);
  // The log is read only when the assertion fails, as the streamed message is not evaluated
  // otherwise.
  ASSERT_EQ(built.exit_status, 0) << built.out << built.err
                                  << read_file(out.path() +
                                               "/_CPack_Packages/Linux/DEB/PreinstallOutput.log");
  // The file name is searched for by pattern, and only at the top level, because cpack keeps its
  // working files in a subfolder of the same output directory.
  RunResult found = run({"/usr/bin/find", out.path(), "-maxdepth", "1", "-name", "ondulo_*.deb"}, {});
  std::string deb = found.out.substr(0, found.out.find('\n'));
  ASSERT_FALSE(deb.empty()) << built.out;

  RunResult listing = run({dpkg_deb, "--contents", deb}, {});
  ASSERT_EQ(listing.exit_status, 0) << listing.err;
  for (const std::string& f : std::vector<std::string>{
           "./usr/bin/ondulo", "./usr/share/locale/tr/LC_MESSAGES/wavepkg.mo",
           "./usr/share/locale/en/LC_MESSAGES/wavepkg.mo", "./usr/share/wavepkg/pixmaps/",
           "./usr/share/applications/" + kAppId + ".desktop",
           "./usr/share/icons/hicolor/48x48/apps/ondulo.png",
           "./usr/share/icons/hicolor/64x64/apps/ondulo.png",
           "./usr/share/icons/hicolor/128x128/apps/ondulo.png",
           "./usr/share/icons/hicolor/scalable/apps/ondulo.svg",
           "./usr/share/metainfo/" + kAppId + ".metainfo.xml", "./usr/share/man/man1/ondulo.1.gz",
           "./usr/share/doc/ondulo/copyright", "./usr/share/doc/ondulo/changelog.gz"})
    EXPECT_NE(listing.out.find(" " + f + "\n"), std::string::npos) << f << " missing from\n" << listing.out;
  // Only the program and its data: nothing of the test suite or benchmarks.
  std::istringstream lines(listing.out);
  std::string line;
  while (std::getline(lines, line)) {
    // The name is the last column of the listing, so it starts after the last space.
    std::string file = line.substr(line.rfind(' ') + 1);
    EXPECT_TRUE(file.rfind("./usr/bin/", 0) != 0 || file == "./usr/bin/" || file == "./usr/bin/ondulo")
        << file;
    // The whole path is searched, not just the file name, so a future data file called
    // "latest.svg" would fail here as well.
    EXPECT_EQ(file.find("test"), std::string::npos) << file;
    EXPECT_EQ(file.find("bench"), std::string::npos) << file;
  }

  RunResult depends = run({dpkg_deb, "--field", deb, "Depends"}, {});
  // A plain substring search, so version limits such as "libc6 (>= 2.34)" and longer package names
  // that begin the same way are accepted.
  for (const char* library : {"libgtk2.0-0", "libportaudio2", "libc6"})
    EXPECT_NE(depends.out.find(library), std::string::npos) << library << " not in Depends: " << depends.out;
  RunResult maintainer = run({dpkg_deb, "--field", deb, "Maintainer"}, {});
  EXPECT_EQ(maintainer.out, cache_value("ONDULO_MAINTAINER") + "\n");

  // A fatal assertion in this helper returns only from the helper, so the hardening check still
  // runs and one test run reports on both.
  expect_lintian_clean(deb);
  expect_hardened(deb);
}

}  // namespace
