@echo off
rem Runs every test program of the kit and writes its results into results\ beside this file,
rem or into the folder given:  run-tests.cmd [RESULTS-FOLDER]
rem The registry values that the tests change are saved first and put back at the end.
rem After a run that was killed:  run-tests.cmd /restore  shows what it would put back and
rem asks (/yes: without asking);  run-tests.cmd /discard  deletes what it saved.
rem Started by a double click (or by the Sandbox's logon) the window stays open at the end.
rem That is when cmd.exe's command line names this file (not so at a prompt) and the runner
rem finds its console made for this run alone: only this cmd.exe and the runner attached, input
rem and output that console. Started by a prompt, PowerShell or a program (cmd /c too), the
rem console has their processes as well, or the output goes to a file or pipe: no wait.
rem The command line is read with delayed expansion, so that no character of the folder's name
rem is taken for a command; the runner is started with it off, so that a "!" in the folder's
rem name or an argument stays as it is, whatever cmd.exe's default.
setlocal EnableDelayedExpansion
set "kit_line=!cmdcmdline!"
set "kit_pause="
if /i not "!kit_line:%~nx0=!"=="!kit_line!" set "kit_pause=--pause"
endlocal & set "kit_pause=%kit_pause%"
setlocal DisableDelayedExpansion
rem Some cmd.exe (Wine's) drop each "%" of the folder's name from %~dp0: the runner is then
rem taken from the current folder, where this very script is when started from its own folder
rem (by a double click, or "run-tests.cmd" at a prompt there), its path read by for /f, which
rem keeps every character.
if not exist "%~dp0tools\run-kit.exe" goto kit_from_here
if not exist "%~f0" goto kit_from_here
"%~dp0tools\run-kit.exe" %kit_pause% %*
exit /b %errorlevel%
:kit_from_here
set "kit_here="
for /f "delims=" %%F in ('cd') do if exist "%%F\%~nx0" if exist "%%F\tools\run-kit.exe" set "kit_here=yes"
if not defined kit_here goto kit_missing
for /f "delims=" %%F in ('cd') do "%%F\tools\run-kit.exe" %kit_pause% %*
exit /b %errorlevel%
:kit_missing
echo The kit's runner, tools\run-kit.exe beside this script, cannot be found or started.
echo Where the kit's folder has a long path (its files need at most 259 characters) or the
echo folder's name holds a %% sign, unzip the kit into a short, plain folder, or start
echo run-tests.cmd from the kit's own folder.
exit /b 2
