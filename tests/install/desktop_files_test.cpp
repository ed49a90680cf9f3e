// What the installed tree gives a desktop: the files in their places, the
// desktop entry, metainfo and manual page passing their validators, and the
// Debian package built from the same install rules.
#include <gtest/gtest.h>

#include <sstream>

#include "installed_tree.h"

namespace {

using namespace install_test;

const std::string kAppId = "io.github.ondulo.ondulo";

class InstalledTree : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(install_build_tree(prefix_.path())); }
  std::string path(const std::string& relative) const { return prefix_.path() + "/" + relative; }
  TempDir prefix_;
};

TEST_F(InstalledTree, HasEveryFileInItsPlace) {
  for (const std::string& f : std::vector<std::string>
       {"bin/ondulo", "share/locale/tr/LC_MESSAGES/wavepkg.mo", "share/locale/en/LC_MESSAGES/wavepkg.mo",
        "share/applications/" + kAppId + ".desktop", "share/icons/hicolor/scalable/apps/ondulo.svg",
        "share/icons/hicolor/48x48/apps/ondulo.png", "share/metainfo/" + kAppId + ".metainfo.xml",
        "share/man/man1/ondulo.1"})
    EXPECT_TRUE(file_exists(path(f))) << f;
  EXPECT_TRUE(is_directory(path("share/wavepkg/pixmaps")));
  RunResult ls = run({"/bin/ls", "-A", path("share/wavepkg/pixmaps")}, {});
  EXPECT_EQ(ls.out, "") << "the pixmap folder should be empty";
}

TEST_F(InstalledTree, IconPngIs48By48) {
  const std::string png = read_file(path("share/icons/hicolor/48x48/apps/ondulo.png"));
  ASSERT_GE(png.size(), 24u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  auto be32 = [&](size_t at) {
    return (unsigned(uint8_t(png[at])) << 24) | (unsigned(uint8_t(png[at + 1])) << 16) |
           (unsigned(uint8_t(png[at + 2])) << 8) | unsigned(uint8_t(png[at + 3]));
  };
  EXPECT_EQ(be32(16), 48u);
  EXPECT_EQ(be32(20), 48u);
}

TEST_F(InstalledTree, DesktopEntryStartsTheProgramFromTheMenus) {
  const std::string entry = read_file(path("share/applications/" + kAppId + ".desktop"));
  EXPECT_NE(entry.find("\nExec=ondulo\n"), std::string::npos);
  EXPECT_NE(entry.find("\nIcon=ondulo\n"), std::string::npos);
  EXPECT_NE(entry.find("\nCategories=AudioVideo;Audio;Electronics;\n"), std::string::npos);
  const std::string validator = find_on_path("desktop-file-validate");
  ASSERT_FALSE(validator.empty()) << "desktop-file-validate is not installed (the test command installs it)";
  RunResult r = run({validator, path("share/applications/" + kAppId + ".desktop")}, {});
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(r.out + r.err, "");
}

TEST_F(InstalledTree, MetainfoPassesAppstreamValidation) {
  const std::string appstreamcli = find_on_path("appstreamcli");
  ASSERT_FALSE(appstreamcli.empty()) << "appstreamcli is not installed (the test command installs it)";
  RunResult r = run({appstreamcli, "validate", "--no-net", path("share/metainfo/" + kAppId + ".metainfo.xml")}, {});
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
}

TEST_F(InstalledTree, ManualPageFormatsWithoutWarnings) {
  const std::string man = find_on_path("man");
  ASSERT_FALSE(man.empty()) << "man is not installed (the test command installs it)";
  RunResult r = run({man, "--warnings", "-l", path("share/man/man1/ondulo.1")}, {"MANWIDTH=80", "MAN_KEEP_FORMATTING="});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "CHOOSING A SOUND CARD", "SAVING PICTURES",
                              "FILES"})
    EXPECT_NE(r.out.find(section), std::string::npos) << section;
}

TEST(DebianPackage, HoldsTheInstalledTreeAndNamesItsLibraries) {
  const std::string cpack = cmake_command().substr(0, cmake_command().rfind('/') + 1) + "cpack";
  const std::string dpkg_deb = find_on_path("dpkg-deb");
  ASSERT_TRUE(file_exists(cpack) && !dpkg_deb.empty() && !find_on_path("dpkg-shlibdeps").empty())
      << "cpack, dpkg-deb or dpkg-shlibdeps is missing (the test command installs them)";
  // cpack first builds the tree's "preinstall" target, which is quick in a
  // tree that is built; the hang guard stays below CTest's own limit.
  TempDir out;
  RunResult built = run({cpack, "-G", "DEB", "--config", std::string(ONDULO_BINARY_DIR) + "/CPackConfig.cmake", "-B",
                         out.path()},
                        {}, 0, 280000);
  ASSERT_EQ(built.exit_status, 0) << built.out << built.err
                                  << read_file(out.path() + "/_CPack_Packages/Linux/DEB/PreinstallOutput.log");
  RunResult found = run({"/usr/bin/find", out.path(), "-maxdepth", "1", "-name", "ondulo_*.deb"}, {});
  std::string deb = found.out.substr(0, found.out.find('\n'));
  ASSERT_FALSE(deb.empty()) << built.out;

  RunResult listing = run({dpkg_deb, "--contents", deb}, {});
  ASSERT_EQ(listing.exit_status, 0) << listing.err;
  for (const std::string& f : std::vector<std::string>
       {"./usr/bin/ondulo", "./usr/share/locale/tr/LC_MESSAGES/wavepkg.mo", "./usr/share/locale/en/LC_MESSAGES/wavepkg.mo",
        "./usr/share/wavepkg/pixmaps/", "./usr/share/applications/" + kAppId + ".desktop",
        "./usr/share/icons/hicolor/48x48/apps/ondulo.png", "./usr/share/icons/hicolor/scalable/apps/ondulo.svg",
        "./usr/share/metainfo/" + kAppId + ".metainfo.xml", "./usr/share/man/man1/ondulo.1"})
    EXPECT_NE(listing.out.find(" " + f + "\n"), std::string::npos) << f << " missing from\n" << listing.out;
  // Only the program and its data: nothing of the test suite or benchmarks.
  std::istringstream lines(listing.out);
  std::string line;
  while (std::getline(lines, line)) {
    std::string file = line.substr(line.rfind(' ') + 1);
    EXPECT_TRUE(file.rfind("./usr/bin/", 0) != 0 || file == "./usr/bin/" || file == "./usr/bin/ondulo") << file;
    EXPECT_EQ(file.find("test"), std::string::npos) << file;
    EXPECT_EQ(file.find("bench"), std::string::npos) << file;
  }

  RunResult depends = run({dpkg_deb, "--field", deb, "Depends"}, {});
  for (const char* library : {"libgtk2.0-0", "libportaudio2", "libc6"})
    EXPECT_NE(depends.out.find(library), std::string::npos) << library << " not in Depends: " << depends.out;
}

}  // namespace
