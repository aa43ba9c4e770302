-- Personnel look-up rows. ActiveStatus takes its default, 1.

INSERT INTO PsnBTeacherType (TeacherTypeID, TeacherTypeName) VALUES
  (1, 'ข้าราชการครู'),
  (2, 'พนักงานราชการ'),
  (3, 'ครูอัตราจ้าง'),
  (4, 'ลูกจ้างประจำ'),
  (5, 'ลูกจ้างชั่วคราว');

INSERT INTO PsnBGraduate (GraduateID, GraduateName) VALUES
  (1, 'ต่ำกว่าปริญญาตรี'),
  (2, 'ปริญญาตรี'),
  (3, 'ปริญญาโท'),
  (4, 'ปริญญาเอก');

INSERT INTO PsnBKnowledge (KnowledgeID, KnowledgeName) VALUES
  (1, 'การพัฒนาหลักสูตร'),
  (2, 'การจัดการเรียนรู้'),
  (3, 'การวัดและประเมินผล'),
  (4, 'เทคโนโลยีสารสนเทศ'),
  (5, 'อื่นๆ');
