// ds_sequences_test.cpp -- ds_stack, ds_queue and ds_priority: order,
// growth, compaction, ties and copies.
#include "ds_fixture.h"
#include "engine/data/ds_priority.h"
#include "engine/data/ds_queue.h"
#include "engine/data/ds_stack.h"

using namespace dstest;

namespace {
using Sequences = DsTest;
}

TEST_F(Sequences, StackIsLastInFirstOut) {
  V s = Call("ds_stack_create");
  // The values are pushed in argument order, so the last one, 3, is on top.
  Call("ds_stack_push", {s, 1, 2, 3});
  EXPECT_EQ(Call("ds_stack_pop", {s}).Real(), 3);
  EXPECT_EQ(Call("ds_stack_top", {s}).Real(), 2);
  EXPECT_EQ(Call("ds_stack_pop", {s}).Real(), 2);
  Call("ds_stack_clear", {s});
  EXPECT_TRUE(Call("ds_stack_pop", {s}).IsUndefined());
  EXPECT_TRUE(Call("ds_stack_top", {s}).IsUndefined());
  Call("ds_stack_push", {s});
  // A count of exactly 1 also shows that the pop and top on the empty stack above reported
  // nothing.
  EXPECT_EQ(Errors(), 1);  // the id alone
  EXPECT_EQ(LastError(), kDsIdErrorText);
}

TEST_F(Sequences, StackDoublesAsItGrowsAndReusesPoppedSlots) {
  V s = Call("ds_stack_create");
  CDS_Stack* st = thestacks.Get(Id(s));
  // 17 is one more than 16 slots hold, so the capacity is 32. Steps of sixteen would give 32 here
  // as well; only the 65 values below tell them apart, with 128 against 80.
  for (int i = 0; i < 17; ++i) Call("ds_stack_push", {s, ("v" + std::to_string(i)).c_str()});
  EXPECT_EQ(st->m_capacity, 32);
  for (int i = 17; i < 65; ++i) Call("ds_stack_push", {s, i});
  EXPECT_EQ(st->m_capacity, 128);  // sixteen at a time would copy the values once per 16 pushes
  for (int i = 0; i < 65; ++i) Call("ds_stack_pop", {s});
  Call("ds_stack_push", {s, "again"});
  EXPECT_EQ(st->m_count, 1);
  EXPECT_EQ(Call("ds_stack_top", {s}).Text(), "again");
  V copy = Call("ds_stack_create");
  Call("ds_stack_copy", {copy, s});
  // Copying a stack onto itself must keep its value: the direct pops below still get "again" from
  // s, and then nothing.
  Call("ds_stack_copy", {s, s});
  EXPECT_EQ(Call("ds_stack_size", {copy}).Real(), 1);
  EXPECT_EQ(Call("ds_stack_top", {copy}).Text(), "again");
  RValue* popped = QXOSL_ds_stack_pop(Id(s));
  // Stops the test on null, because the next line reads through the pointer.
  ASSERT_NE(popped, nullptr);
  EXPECT_EQ(std::string(popped->pRefString->m_thing), "again");
  // The direct entry answers an empty stack with a null pointer, where the built-in answers
  // undefined.
  EXPECT_EQ(QXOSL_ds_stack_pop(Id(s)), nullptr);
}

TEST_F(Sequences, QueueIsFirstInFirstOut) {
  V q = Call("ds_queue_create");
  Call("ds_queue_enqueue", {q, 1, 2, 3});
  EXPECT_EQ(Call("ds_queue_dequeue", {q}).Real(), 1);
  EXPECT_EQ(Call("ds_queue_head", {q}).Real(), 2);
  EXPECT_EQ(Call("ds_queue_tail", {q}).Real(), 3);
  EXPECT_EQ(Call("ds_queue_size", {q}).Real(), 2);
  Call("ds_queue_copy", {q, q});
  EXPECT_EQ(Call("ds_queue_size", {q}).Real(), 2);
  Call("ds_queue_clear", {q});
  EXPECT_TRUE(Call("ds_queue_dequeue", {q}).IsUndefined());
  Call("ds_queue_enqueue", {q, "x"});
  // One value after a clear needs only the smallest block, 16 slots.
  EXPECT_EQ(thequeues.Get(Id(q))->m_capacity, 16);
  EXPECT_EQ(Call("ds_queue_size", {q}).Real(), 1);
  // Unlike ds_stack_push, enqueue accepts the id alone without an error.
  Call("ds_queue_enqueue", {q});  // nothing, nothing shown
  EXPECT_EQ(Errors(), 0);
}

TEST_F(Sequences, QueueCompactsOnlyWhenHalfTheSlotsLieBeforeTheHead) {
  V q = Call("ds_queue_create");
  CDS_Queue* c = thequeues.Get(Id(q));
  // All 40 values go in before any leaves, so the tail stays at 40 and the head index equals the
  // number of dequeues until compaction.
  for (int i = 0; i < 40; ++i) Call("ds_queue_enqueue", {q, i});
  for (int i = 0; i < 17; ++i) EXPECT_EQ(Call("ds_queue_dequeue", {q}).Real(), i);
  EXPECT_EQ(c->m_head, 17);  // the 17th dequeue (head 16) moved nothing
  EXPECT_EQ(c->m_tail, 40);
  // Heads 17 to 19 still move nothing: even 19 * 2 = 38 is below the tail of 40.
  for (int i = 17; i < 20; ++i) Call("ds_queue_dequeue", {q});
  EXPECT_EQ(c->m_head, 20);
  EXPECT_EQ(Call("ds_queue_dequeue", {q}).Real(), 20);  // head 20 before it: compaction
  // 20 * 2 reaches 40, so the values left are moved to the front: 40 - 21 = 19 of them, in slots 0
  // to 18. The loop below checks that they kept their order.
  EXPECT_EQ(c->m_head, 0);
  EXPECT_EQ(c->m_tail, 19);
  for (int i = 21; i < 40; ++i) EXPECT_EQ(Call("ds_queue_dequeue", {q}).Real(), i);
  EXPECT_EQ(Call("ds_queue_empty", {q}).Real(), 1);
}

TEST_F(Sequences, PriorityTiesGoToTheLowestSlot) {
  V p = Call("ds_priority_create");
  Call("ds_priority_add", {p, "a", 5});
  Call("ds_priority_add", {p, "b", 5});
  Call("ds_priority_add", {p, "c", 5});
  // Taking slot 0 moves the last entry into it: a, b, c becomes c, b, so with equal priorities c
  // leaves before b.
  EXPECT_EQ(Call("ds_priority_delete_min", {p}).Text(), "a");
  EXPECT_EQ(Call("ds_priority_delete_min", {p}).Text(), "c");  // moved into slot 0
  EXPECT_EQ(Call("ds_priority_delete_min", {p}).Text(), "b");
  // delete_min on an empty queue answers 0, while find_min and find_max answer undefined.
  EXPECT_EQ(Call("ds_priority_delete_min", {p}).Real(), 0);
  EXPECT_TRUE(Call("ds_priority_find_min", {p}).IsUndefined());
  EXPECT_TRUE(Call("ds_priority_find_max", {p}).IsUndefined());

  Call("ds_priority_add", {p, "x", 1});
  // A difference of 1e-9 counts as a tie, so the lower slot wins both ways and "x" is the minimum
  // as well as the maximum.
  Call("ds_priority_add", {p, "y", 1 + 1e-9});
  EXPECT_EQ(Call("ds_priority_find_min", {p}).Text(), "x");
  EXPECT_EQ(Call("ds_priority_find_max", {p}).Text(), "x");
}

TEST_F(Sequences, PriorityOrdersAnyValues) {
  V p = Call("ds_priority_create");
  Call("ds_priority_add", {p, "text", "zzz"});
  Call("ds_priority_add", {p, "big", 1e9});
  Call("ds_priority_add", {p, "small", -3});
  // The same value may be held twice with different priorities; the calls that look up by value
  // act on the one in the lowest slot.
  Call("ds_priority_add", {p, "small", 4});
  EXPECT_EQ(Call("ds_priority_delete_max", {p}).Text(), "text");  // strings above numbers
  // The last entry moved into the freed slot 0: it is the first "small" now.
  EXPECT_EQ(Call("ds_priority_find_priority", {p, "small"}).Real(), 4);
  // Only the entry in slot 0 changes, from 4 to 2e9, which lifts it above "big" at 1e9. The other
  // "small" keeps -3.
  Call("ds_priority_change_priority", {p, "small", 2e9});
  EXPECT_EQ(Call("ds_priority_find_max", {p}).Text(), "small");
  // Removes one entry, not both: the "small" at 2e9 goes and the one at -3 is left to be found.
  Call("ds_priority_delete_value", {p, "small"});
  EXPECT_EQ(Call("ds_priority_size", {p}).Real(), 2);
  EXPECT_EQ(Call("ds_priority_find_priority", {p, "small"}).Real(), -3);
  V copy = Call("ds_priority_create");
  Call("ds_priority_copy", {copy, p});
  Call("ds_priority_copy", {p, p});
  EXPECT_EQ(Call("ds_priority_size", {p}).Real(), 2);
  EXPECT_EQ(Call("ds_priority_delete_min", {copy}).Text(), "small");
  // The delete above was made on the copy, so the source still holds both of its entries.
  EXPECT_EQ(Call("ds_priority_size", {p}).Real(), 2);
}
