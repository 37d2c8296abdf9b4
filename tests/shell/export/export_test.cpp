// Export by extension: the routing of a chosen path to its exporter.
#include <gtest/gtest.h>

#include <string>

#include "shell/export/Unt_export.h"

namespace {

using nms_Export::te_ExportKind;

TEST(ExportRouting, ExtensionOfTheFileNameChoosesTheExporter) {
  struct Case {
    const char* path;
    const char* extension;
    te_ExportKind kind;
  } cases[] = {
      {"/home/u/plot.tvl", ".tvl", te_ExportKind::TextColumns},
      {"plot.TVLZ", ".tvlz", te_ExportKind::TextColumns},
      {"/data/Frame1.TXT", ".txt", te_ExportKind::TextTable},
      {"run.m", ".m", te_ExportKind::Matlab},
      {"shot.Bmp", ".bmp", te_ExportKind::Picture},
      {"shot.gif", ".gif", te_ExportKind::Picture},
      {"plot.emf", ".emf", te_ExportKind::Metafile},
      {"plot.svg", ".svg", te_ExportKind::Svg},
      {"plot.txt \t", ".txt", te_ExportKind::TextTable},  // trimmed
      {"plot.jpg", ".jpg", te_ExportKind::Unsupported},
      {"plot.tar.gz", ".gz", te_ExportKind::Unsupported},
      {"plot", "", te_ExportKind::Unsupported},
      {"/tmp/x.gif/plot", "", te_ExportKind::Unsupported},  // the folder's name is not the file's
      {"/tmp/x.gif/", "", te_ExportKind::Unsupported},
      {"/tmp/.m", ".m", te_ExportKind::Matlab},
      {"plot. ", ".", te_ExportKind::Unsupported},  // trimmed to its dot
      {"plot.\xC4MF", ".\xC4mf", te_ExportKind::Unsupported},  // only A-Z are lowered
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(nms_Export::ExtensionOf(c.path), c.extension);
    EXPECT_EQ(nms_Export::ExportKindOf(c.path), c.kind);
  }
}

}  // namespace
