// ds_queue_functions.cpp -- the ds_queue built-in functions. They hold
// "DsMutex": the queue helpers of native code reach the queue table from
// other threads.
#include "engine/data/ds_args.h"
#include "engine/data/ds_queue.h"

namespace {

// Lets scripts work on queues by id, each function passing its work to one CDS_Queue method after
// this lookup. The lock is taken before the lookup and held until the function returns, so the
// queue can't be destroyed by another holder of the lock between being found and being used. It
// also covers the copy into result, because Dequeue, Head and Tail answer with pointers into the
// queue's own block.
CDS_Queue* QueueArg(RValue* args, int i = 0) { return DS_Arg(thequeues, args, i); }

DS_BUILTIN(F_DsQueueCreate) {
  DS_AutoMutex lock;
  // Finding the free id and filling it happen under one lock, or two threads could be given the
  // same id.
  int id = thequeues.FindFree();
  if (id < 0) return;
  thequeues.Put(id, new CDS_Queue());
  RValue_SetReal(&result, id);
}

DS_BUILTIN(F_DsQueueDestroy) {
  DS_AutoMutex lock;
  int id = QXGetInt32(args, 0);
  CDS_Queue* q = QueueArg(args);
  // A failed lookup leaves here, so Free is reached just for an id whose queue was deleted on the
  // line before it.
  if (!q) return;
  delete q;
  thequeues.Free(id);
}

DS_BUILTIN(F_DsQueueClear) {
  DS_AutoMutex lock;
  if (CDS_Queue* q = QueueArg(args)) q->Clear();
}

DS_BUILTIN(F_DsQueueCopy) {
  DS_AutoMutex lock;
  CDS_Queue* dst = QueueArg(args);
  if (!dst) return;
  if (CDS_Queue* src = QueueArg(args, 1)) dst->Assign(src);
}

DS_BUILTIN(F_DsQueueSize) {
  DS_AutoMutex lock;
  // The size is tail minus head: three values enqueued and one dequeued give 3 - 1 = 2.
  if (CDS_Queue* q = QueueArg(args)) RValue_SetReal(&result, q->Size());
}

DS_BUILTIN(F_DsQueueEmpty) {
  DS_AutoMutex lock;
  if (CDS_Queue* q = QueueArg(args)) RValue_SetReal(&result, q->Empty() ? 1 : 0);
}

DS_BUILTIN(F_DsQueueEnqueue) {
  // The id is looked up for the values only: with the id alone nothing is
  // done and nothing is said, whatever the id.
  if (argc < 2) return;
  DS_AutoMutex lock;
  if (CDS_Queue* q = QueueArg(args))
    for (int i = 1; i < argc; ++i) q->Enqueue(&args[i]);
}

DS_BUILTIN(F_DsQueueDequeue) {
  DS_AutoMutex lock;
  // An empty queue gives null, and result is left alone.
  if (CDS_Queue* q = QueueArg(args))
    if (const RValue* v = q->Dequeue()) COPY_RValue(&result, v);
}

DS_BUILTIN(F_DsQueueHead) {
  DS_AutoMutex lock;
  if (CDS_Queue* q = QueueArg(args))
    if (const RValue* v = q->Head()) COPY_RValue(&result, v);
}

DS_BUILTIN(F_DsQueueTail) {
  DS_AutoMutex lock;
  if (CDS_Queue* q = QueueArg(args))
    if (const RValue* v = q->Tail()) COPY_RValue(&result, v);
}

DS_BUILTIN(F_DsQueueWrite) {
  DS_AutoMutex lock;
  DS_TextResult(result, QueueArg(args));
}

DS_BUILTIN(F_DsQueueRead) {
  DS_AutoMutex lock;
  CDS_Queue* q = QueueArg(args);
  if (!q) return;
  // ReadFromString swaps in the new block after the whole text has been read, so bad text leaves
  // the queue unchanged.
  if (const char* text = QXGetString(args, 1)) q->ReadFromString(text, DS_LegacyArg(argc, args));
}

}  // namespace

void DsQueue_RegisterFunctions() {
  // The enqueue row carries -1 where the others carry a count: that function takes any number of
  // values and tests argc itself.
  static const FunctionRow kRows[] = {
      {"ds_queue_create", F_DsQueueCreate, 0, true},
      {"ds_queue_destroy", F_DsQueueDestroy, 1, true},
      {"ds_queue_clear", F_DsQueueClear, 1, true},
      {"ds_queue_copy", F_DsQueueCopy, 2, true},
      {"ds_queue_size", F_DsQueueSize, 1, true},
      {"ds_queue_empty", F_DsQueueEmpty, 1, true},
      {"ds_queue_enqueue", F_DsQueueEnqueue, -1, true},
      {"ds_queue_dequeue", F_DsQueueDequeue, 1, true},
      {"ds_queue_head", F_DsQueueHead, 1, true},
      {"ds_queue_tail", F_DsQueueTail, 1, true},
      {"ds_queue_write", F_DsQueueWrite, 1, true},
      {"ds_queue_read", F_DsQueueRead, 2, true},
  };
  Function_AddRows(kRows);
}
