@echo off
rem publish.bat: makes the pages of a board's file areas in the current
rem folder, for Windows' cmd.exe. The same job as the sh script publish,
rem without its -b, -o and -j options:
rem
rem   publish [/k] CONFIG [noforce] [sql]
rem
rem runs corvine on CONFIG (not with /k, which keeps the area files), then
rem quilldex on 1.dat, 2.dat, ... in number order up to the first number
rem without an area file. quilldex and corvine come from build\ beside this
rem file when they are there, else from the PATH. Exit code 0 when every
rem area is done or skipped by noforce, 1 when corvine or an area failed,
rem 2 for a wrong command line.
setlocal EnableExtensions EnableDelayedExpansion

set "bin="
if exist "%~dp0build\quilldex.exe" set "bin=%~dp0build\"
set "log=%TEMP%\publish-%RANDOM%.log"

set "keep="
if /i not "%~1"=="/k" goto config
set "keep=yes"
shift
:config
if "%~1"=="" goto usage
if not exist "%~1" (
  echo publish: configuration file %1 not found
  exit /b 2
)
set "config=%~1"
set "noforce="
set "sql="
:words
shift
if "%~1"=="" goto corvine
if /i "%~1"=="noforce" (
  set "noforce=noforce"
  goto words
)
if /i "%~1"=="sql" (
  set "sql=sql"
  goto words
)
echo publish: "%~1" is neither noforce nor sql
exit /b 2

:corvine
if defined keep goto areas
"%bin%corvine" "%config%" >"%log%" 2>&1
if errorlevel 1 (
  echo publish: corvine failed on %config%:
  type "%log%"
  del "%log%"
  exit /b 1
)
if defined noforce (
  echo noforce left out this time: the area files were just written anew
  set "noforce="
)

:areas
set "failed="
set /a n=1
:next
if not exist !n!.dat goto done
"%bin%quilldex" !n!.dat %noforce% %sql% >"%log%" 2>&1
if errorlevel 1 (
  echo !n!.dat: FAILED
  type "%log%"
  set "failed=!failed! !n!"
) else (
  findstr /b /c:"No update on " "%log%" >nul
  if errorlevel 1 (echo !n!.dat: page made) else (echo !n!.dat: no update, page kept)
)
set /a n+=1
goto next

:done
if exist "%log%" del "%log%"
if !n!==1 (
  echo publish: no area files 1.dat, 2.dat, ... in this folder
  exit /b 1
)
if defined failed (
  echo publish: failed areas:!failed!, see error.txt
  exit /b 1
)
exit /b 0

:usage
echo Usage: publish [/k] CONFIG [noforce] [sql]
echo Runs corvine on CONFIG, then quilldex on 1.dat, 2.dat, ... here.
echo /k keeps the area files as they are: corvine does not run.
exit /b 2
