@echo off
rem Runs every test program of the kit and writes its results into results\ beside this file,
rem or into the folder given:  run-tests.cmd [RESULTS-FOLDER]
rem The registry values that the tests change are saved first and put back at the end.
rem After a run that was killed:  run-tests.cmd /restore  shows what it would put back and
rem asks (/yes: without asking);  run-tests.cmd /discard  deletes what it saved.
rem Started by a double click (or by the Sandbox) the window stays open at the end: then the
rem command line of cmd.exe names this file. Read with delayed expansion, so that no character
rem of the folder's name is taken for a command.
setlocal EnableDelayedExpansion
set "kit_line=!cmdcmdline!"
set "kit_pause="
if /i not "!kit_line:%~nx0=!"=="!kit_line!" set "kit_pause=--pause"
endlocal & set "kit_pause=%kit_pause%"
"%~dp0tools\run-kit.exe" %kit_pause% %*
exit /b %errorlevel%
