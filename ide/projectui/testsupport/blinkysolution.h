#pragma once
// The solution the explorer's pictures show: an executable Blinky on a library Drivers, three
// configurations, a folder with a filter and an empty one.
#include <QDir>
#include <QString>

#include "core/qt/fileutil.h"

namespace projectuitest {

inline const char* const kBlinkySolution = R"(<!DOCTYPE Kelvane_Project_File>
<solution Name="Blinky" version="1">
  <configuration Name="Debug" build_debug_information="Yes"/>
  <configuration Name="Release" build_debug_information="No"/>
  <configuration Name="Profile" inherited_configurations="Release"/>
  <project Name="Drivers">
    <configuration Name="Common" project_directory="drivers" project_type="Library"/>
    <folder Name="Source Files">
      <configuration Name="Common" filter="s43;inc"/>
      <file Name="leds.s43" file_name="leds.s43"/>
      <file Name="timer.s43" file_name="timer.s43"/>
    </folder>
  </project>
  <project Name="Blinky">
    <configuration Name="Common" project_dependencies="Drivers" project_directory="app" project_type="Executable"/>
    <folder Name="Source Files">
      <configuration Name="Common" filter="s43;inc"/>
      <file Name="main.s43" file_name="main.s43"/>
      <file Name="board.inc" file_name="board.inc"/>
      <file Name="vectors.s43" file_name="vectors.s43"/>
    </folder>
    <folder Name="Notes"/>
  </project>
</solution>
)";

// The solution and its sources (one NOP each) in dir; gives the solution file's path.
inline QString writeBlinkySolution(const QString& dir)
{
    QDir().mkpath(dir + QStringLiteral("/app"));
    QDir().mkpath(dir + QStringLiteral("/drivers"));
    for (const char* f : {"app/main.s43", "app/board.inc", "app/vectors.s43", "drivers/leds.s43", "drivers/timer.s43"})
        writeWholeFile(dir + QLatin1Char('/') + QLatin1String(f), "  nop\n");
    const QString solution = dir + QStringLiteral("/blinky.kvp");
    writeWholeFile(solution, kBlinkySolution);
    return solution;
}

}  // namespace projectuitest
