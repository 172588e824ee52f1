#pragma once

class QProcess;

// Makes a tool started through process die with this process, even a killed
// one (the kernel signals it when the starting thread ends, so start it from
// a thread that waits for it).
void RPEndWithThisProcess(QProcess &process);
