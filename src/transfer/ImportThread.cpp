#include "transfer/ImportThread.h"

TImportThread::TImportThread(bool) {}

void TImportThread::run() {}
