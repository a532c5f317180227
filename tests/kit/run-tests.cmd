@echo off
rem Runs every test program of the kit and writes its results into results\ beside this file,
rem or into the folder given:  run-tests.cmd [RESULTS-FOLDER]
rem The registry values that the tests change are saved first and put back at the end.
setlocal
set kit_pause=
rem Started by a double click (or by the Sandbox), the window stays open at the end.
echo(%cmdcmdline% | find /i "%~nx0" >nul && set kit_pause=--pause
"%~dp0tools\run-kit.exe" %kit_pause% %*
exit /b %errorlevel%
