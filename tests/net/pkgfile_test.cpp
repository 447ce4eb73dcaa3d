// The package reader in package and tracking modes and the site-table
// reader, over small files: line kinds, platform lines, requirements,
// limits of files, lines and pool, versions, and the load's closing line.
#include "net/pkgfile.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/textstream.h"
#include "session/session_dir.h"

namespace {

// Writes small texts to disk, reads them back through a text stream and compares the return code
// and the filled record. The read helpers do the writing, opening, reading and closing, so a test
// gives just the text; the tracking test opens its own stream because it takes several records
// from one file. For a package or tracking record, 0 means an e line ended it, -1 that the input
// ran out first, and a positive code is an error. A site table has no closing line, so reaching
// its end gives 0.
class PkgFile : public SessionDir {
 protected:
  // Reads text as a package (or tracking record) file: the code.
  int read_pkg(const std::string &text, PackageRecord *rec, int mode = PKG_MODE_PACKAGE) {
    write_file("f.pkg", text);
    TextStream ts;
    // The open returns true on failure. A helper that returns a value cannot use the ASSERT
    // macros, so a failed open is recorded and the read still runs.
    EXPECT_FALSE(fstream_open(&ts, "f.pkg", TS_READ, false));
    const int rc = pkg_read(rec, &ts, mode);
    (void)fstream_close(&ts);
    return rc;
  }
  int read_toc(const std::string &text, SiteTable *t) {
    write_file("nuvra.toc", text);
    TextStream ts;
    EXPECT_FALSE(fstream_open(&ts, "nuvra.toc", TS_READ, false));
    const int rc = toc_read(t, &ts);
    (void)fstream_close(&ts);
    return rc;
  }
  static std::string lines(const std::string &line, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += line + "\n";
    return s;
  }
};

// Limits differ by kind of line: 120 d lines keep 100 and lose the rest without an error, while
// the 101st f line gives 640. Fifty d lines of 190 characters stop with 43 kept, about 8170
// characters, so there the text pool fills before the 100-line limit. An h line looks back at the
// files read so far and ignores their folder, so the same two lines give 601 or -1 depending on
// their order.
TEST_F(PkgFile, PackageLines) {
  const struct Case {
    const char *what;
    std::string text;
    int rc;
    int files, desc, version;
    const char *message;  // a piece of what is printed, or ""
  } cases[] = {
      {"no e line", "d title\nf a.ado\n", -1, 1, 1, 1, ""},
      {"e line", "d title\ne\nd after\n", 0, 0, 1, 1, ""},
      {"v 4", "v 4\nd x\n", 610, 0, 0, 1,
       "does not understand version 4 package files;"},
      {"v 0 and v x", "v 0\nv x\nv 3\n", -1, 0, 0, 3, ""},
      {"g MAC", "g MAC a.ado\n", -1, 0, 0, 1, ""},
      {"g WIN", "g WIN a.dll\nG win b.ado\n", -1, 0, 0, 1, ""},
      {"g UNIX alone", "g UNIX\n", -1, 0, 0, 1, ""},
      {"g UNIX blanks", "g UNIX   \n", 641, 0, 0, 1, "\"g UNIX   \""},
      {"h before f", "h xyz.ado\nf x/xyz.ado\n", 601, 0, 0, 1, "package does not contain"},
      {"h after f", "f x/xyz.ado\nh xyz.ado\n", -1, 1, 0, 1, ""},
      {"120 d lines", lines("d line", 120), -1, 0, 100, 1, ""},
      {"101 f lines", lines("f a.ado", 101), 640, 100, 0, 1, "package file too long"},
      {"full pool", lines("d " + std::string(190, 'p'), 50), 640, 0, 43, 1,
       "package file too long"},
      {"N line", "N x\nS y\n* comment\n\n   \n", -1, 0, 2, 1, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    OutputRecorder out;
    PackageRecord rec;
    EXPECT_EQ(read_pkg(c.text, &rec), c.rc);
    EXPECT_EQ(rec.nfiles, c.files);
    EXPECT_EQ(rec.ndesc, c.desc);
    EXPECT_EQ(rec.version, c.version);
    // An empty message is found at position 0, so rows with "" accept whatever was printed.
    EXPECT_NE(out.all().find(c.message), std::string::npos) << out.all();
    EXPECT_LT(rec.pool_used, PKG_POOL_SIZE);
  }
}

TEST_F(PkgFile, PlatformFilesKindsAndCuts) {
  PackageRecord rec;
  EXPECT_EQ(read_pkg("g UNIX abc.x xyz.ado\nG UNIX lib.so\nf notes.txt\nF data.txt\n"
                     "f a.ado\nd\t tabbed\t\nd " + std::string(250, 'z') + "\n",
                     &rec),
            -1);
  ASSERT_EQ(rec.nfiles, 5);
  EXPECT_STREQ(rec.files[0], "xyz.ado");
  // With two names after the platform, the first is the name at the source and the second the
  // installed one; with a single name the source name stays null.
  EXPECT_STREQ(rec.src_names[0], "abc.x");
  EXPECT_EQ(rec.kinds[0], 1);
  EXPECT_STREQ(rec.files[1], "lib.so");
  EXPECT_EQ(rec.src_names[1], nullptr);
  EXPECT_EQ(rec.kinds[1], 1);  // G: always installed
  EXPECT_EQ(rec.kinds[2], 0);  // an ancillary file
  EXPECT_EQ(rec.kinds[3], 1);
  EXPECT_EQ(rec.kinds[4], 1);
  for (int i = 0; i < rec.nfiles; ++i) EXPECT_EQ(rec.states[i], -1);
  ASSERT_EQ(rec.ndesc, 2);
  EXPECT_STREQ(rec.desc[0], "tabbed");
  // The line has 2 + 250 characters; of the 199 kept, "d " takes 2, which leaves 197.
  EXPECT_EQ(std::string(rec.desc[1]), std::string(197, 'z'));  // the line cut to 199
}

TEST_F(PkgFile, TrackingRecords) {
  write_file("t.trk",
             "* 00000002\n*! version 1.0.0\n\n"
             "S http://h/a\nN a.pkg\nD 1 Jan 2025 and more\nU 2\nd A title\nf a/a.ado\ng x y\ne\n"
             "S /s\nN b.pkg\nU x\ne\n");
  TextStream ts;
  ASSERT_FALSE(fstream_open(&ts, "t.trk", TS_READ, false));
  PackageRecord rec;
  EXPECT_EQ(pkg_read(&rec, &ts, PKG_MODE_TRACKING), 0);
  EXPECT_STREQ(rec.source, "http://h/a");
  EXPECT_STREQ(rec.name, "a.pkg");
  // The date field keeps 11 characters, so the blank after the year stays and "and more" is
  // dropped.
  EXPECT_STREQ(rec.date, "1 Jan 2025 ");
  EXPECT_EQ(rec.track_no, 2);
  ASSERT_EQ(rec.nfiles, 1);
  EXPECT_STREQ(rec.files[0], "a/a.ado");
  ASSERT_EQ(rec.ndesc, 2);
  EXPECT_STREQ(rec.desc[1], "g x y");  // an ordinary line here
  // The stream stands just after the first e line, so the same call reads the next record. The
  // reused record must be cleared first: the file count falls back to 0, and the unreadable "U x"
  // gives -1, not the earlier 2.
  EXPECT_EQ(pkg_read(&rec, &ts, PKG_MODE_TRACKING), 0);
  EXPECT_STREQ(rec.name, "b.pkg");
  EXPECT_EQ(rec.track_no, -1);
  EXPECT_EQ(rec.nfiles, 0);
  EXPECT_EQ(pkg_read(&rec, &ts, PKG_MODE_TRACKING), -1);
  (void)fstream_close(&ts);
}

TEST_F(PkgFile, LoadAddsItsClosingLine) {
  write_file("good.pkg", "d Good\nf good.ado\n");
  write_file("bad.pkg", "v 9\n");
  {
    PackageRecord rec;
    OutputRecorder out;
    EXPECT_EQ(pkg_load(dir.c_str(), "good.pkg", &rec), 0);
    EXPECT_STREQ(rec.name, "good.pkg");
    EXPECT_EQ(std::string(rec.source), dir);
    EXPECT_EQ(strlen(rec.date), 11u);
    EXPECT_EQ(rec.nfiles, 1);
  }
  for (const char *name : {"bad.pkg", "none.pkg"}) {
    PackageRecord rec;
    OutputRecorder out;
    EXPECT_NE(pkg_load(dir.c_str(), name, &rec), 0);
    EXPECT_NE(out.all().find("could not load "), std::string::npos) << name;
    EXPECT_NE(out.all().find(name), std::string::npos);
    EXPECT_NE(out.all().find(" from "), std::string::npos);
  }
}

TEST_F(PkgFile, SiteTable) {
  SiteTable t;
  EXPECT_EQ(read_toc("v 2\nd Site title\n" + lines("d more", 60) +
                         "t \"sub dir\"  Some files \n"
                         "p \"my pkg\" A package\n"
                         "l \"Other site\" http://h/x  A link\n"
                         "x ignored\nOFF now\n",
                     &t),
            0);
  EXPECT_EQ(t.version, 2);
  // There are 61 d lines here; those past the maximum are dropped and the read still returns 0.
  EXPECT_EQ(t.ndesc, TOC_DESC_MAX);
  EXPECT_STREQ(t.desc[0], "Site title");
  ASSERT_EQ(t.nentries, 3);
  EXPECT_STREQ(t.names[0], "sub dir");
  EXPECT_STREQ(t.entry_desc[0], "Some files");
  EXPECT_EQ(t.kinds[0], TOC_DIR);
  EXPECT_STREQ(t.names[1], "my pkg");
  EXPECT_EQ(t.kinds[1], TOC_PACKAGE);
  EXPECT_STREQ(t.link_names[2], "Other site");
  // For a link, the address goes into names and the quoted text into link_names.
  EXPECT_STREQ(t.names[2], "http://h/x");
  EXPECT_STREQ(t.entry_desc[2], "A link");
  // OFF counts only when it stands alone on its line; "OFF now" is passed over.
  EXPECT_FALSE(t.unavailable);

  // A lone OFF ends the reading, so the entry after it is not stored.
  EXPECT_EQ(read_toc("p a first\nOFF\np b never\n", &t), 0);
  EXPECT_TRUE(t.unavailable);
  EXPECT_EQ(t.nentries, 1);

  EXPECT_EQ(read_toc(lines("p x y", 160), &t), 0);
  EXPECT_EQ(t.nentries, TOC_ENTRIES_MAX);

  OutputRecorder out;
  EXPECT_EQ(read_toc("v 4\np a b\n", &t), 610);
  EXPECT_NE(out.all().find("version 4 nuvra.toc files;"), std::string::npos);
}

}  // namespace
