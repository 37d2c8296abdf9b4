// Test helper: the programs we did not write that read our files (metafile converters,
// picture tools), run without a shell, and a comparison of two pictures at the pixels
// that do not sit on an edge. Header only and Qt-bound (QProcess, QImage).
#pragma once
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <cstdlib>
#include <string>
#include <vector>

namespace tavtest {

inline bool HasReader(const std::string& program) {
  return !QStandardPaths::findExecutable(QString::fromStdString(program)).isEmpty();
}

struct ReaderRun {
  bool Finished = false;
  int ExitCode = -1;
  std::string Out;
  std::string Err;
};

// Runs the program with the arguments and waits at most a minute.
inline ReaderRun RunReader(const std::string& program, const std::vector<std::string>& arguments) {
  QStringList args;
  for (const std::string& a : arguments) args << QString::fromStdString(a);
  QProcess process;
  process.start(QString::fromStdString(program), args);
  ReaderRun run;
  if (!process.waitForStarted(10000)) return run;
  run.Finished = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit;
  run.ExitCode = process.exitCode();
  run.Out = process.readAllStandardOutput().toStdString();
  run.Err = process.readAllStandardError().toStdString();
  return run;
}

// Where two pictures agree: every `step`-th pixel of `expected` whose square of `radius`
// around it has one colour (no edge, no text) is compared with the same pixel of `actual`,
// channel by channel within `tolerance`.
struct PictureAgreement {
  int Compared = 0;
  int Agreed = 0;
  double Ratio() const { return Compared == 0 ? 0.0 : static_cast<double>(Agreed) / Compared; }
};

inline PictureAgreement CompareUniformPixels(const QImage& expected, const QImage& actual, int step, int radius,
                                             int tolerance) {
  PictureAgreement agreement;
  const int width = std::min(expected.width(), actual.width()), height = std::min(expected.height(), actual.height());
  for (int y = radius; y < height - radius; y += step) {
    for (int x = radius; x < width - radius; x += step) {
      const QRgb centre = expected.pixel(x, y);
      bool uniform = true;
      for (int dy = -radius; dy <= radius && uniform; ++dy)
        for (int dx = -radius; dx <= radius && uniform; ++dx) uniform = expected.pixel(x + dx, y + dy) == centre;
      if (!uniform) continue;
      ++agreement.Compared;
      const QRgb got = actual.pixel(x, y);
      if (std::abs(qRed(got) - qRed(centre)) <= tolerance && std::abs(qGreen(got) - qGreen(centre)) <= tolerance &&
          std::abs(qBlue(got) - qBlue(centre)) <= tolerance)
        ++agreement.Agreed;
    }
  }
  return agreement;
}

}  // namespace tavtest
