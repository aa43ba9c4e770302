#!/usr/bin/python3
"""Makes SchoolMIS files of made-up students for tests and trials.

    make_schoolmis_files.py students COUNT OUTPUT SEED
    make_schoolmis_files.py results COUNT OUTPUT SEED [--year YEAR] [--subjects N]

"students" writes a student-records file: a line of 36 column titles, then
one line per student (code, names, class and room, citizen id, gender, birth
date, religion, nation, blood group, current and registered address with
places of the reference tables, telephone, parents' and guardian's names).

"results" writes a results file of the same students: the titles of columns
0 to 3, then from column 4 a year header "<YEAR> ภาคเรียนที่ 1" and its
subject columns ("<code> <name>"), then the same for term 2; a student's line
holds the code in column 2, the name in column 3 and a grade name (or
nothing) under each subject.

Both are written as SchoolMIS writes them: UTF-8 after a byte-order mark,
lines ending in CR LF, a field quoted only when it holds a comma or a quote.
One seed gives the same students, codes and names in both kinds. Codes come
in the forms a spreadsheet leaves: a leading apostrophe and zeros
('00123), zeros alone (00123) or the bare number (123).
"""

import argparse
import csv
import random
import sys
from pathlib import Path

REFERENCE = Path(__file__).resolve().parent.parent / "schema" / "reference"

STUDENT_TITLES = [
    "ลำดับ", "เลขประจำตัวนักเรียน", "คำนำหน้าชื่อ", "ชื่อ", "นามสกุล", "ชั้น", "ห้อง",
    "เลขประจำตัวประชาชน", "เพศ", "วันเดือนปีเกิด", "อายุ(ปี)", "ความพิการ", "ศาสนา", "สัญชาติ",
    "หมู่โลหิต",
    "รหัสประจำบ้าน(ที่อยู่ปัจจุบัน)", "บ้านเลขที่(ที่อยู่ปัจจุบัน)", "หมู่ที่(ที่อยู่ปัจจุบัน)",
    "ถนน/ซอย(ที่อยู่ปัจจุบัน)", "ตำบล(ที่อยู่ปัจจุบัน)", "อำเภอ(ที่อยู่ปัจจุบัน)",
    "จังหวัด(ที่อยู่ปัจจุบัน)", "รหัสไปรษณีย์(ที่อยู่ปัจจุบัน)", "โทรศัพท์",
    "รหัสประจำบ้าน(ตามทะเบียนบ้าน)", "บ้านเลขที่(ตามทะเบียนบ้าน)", "หมู่ที่(ตามทะเบียนบ้าน)",
    "ถนน/ซอย(ตามทะเบียนบ้าน)", "ตำบล(ตามทะเบียนบ้าน)", "อำเภอ(ตามทะเบียนบ้าน)",
    "จังหวัด(ตามทะเบียนบ้าน)", "รหัสไปรษณีย์(ตามทะเบียนบ้าน)",
    "สถานภาพบิดามารดา", "ชื่อ-นามสกุลบิดา", "ชื่อ-นามสกุลมารดา", "ชื่อ-นามสกุลผู้ปกครอง",
]

RESULT_TITLES = ["ลำดับ", "ชั้น/ห้อง", "เลขประจำตัวนักเรียน", "ชื่อ - นามสกุล"]

BOYS = ["สมชาย", "ธนากร", "ณัฐวุฒิ", "พีรพัฒน์", "กิตติพงษ์", "ภูมิพัฒน์", "วรเมธ", "ศุภกร",
        "อนุชา", "ชยพล", "ธีรภัทร", "ปิยะพงษ์", "เจษฎา", "ก้องภพ", "สิทธิชัย", "นพดล"]
GIRLS = ["สมศรี", "ณัฐธิดา", "พิมพ์ชนก", "กัญญาณัฐ", "ปวีณา", "ศิริพร", "อรอุมา", "ชนิดา",
         "วรรณภา", "ธัญชนก", "สุภาวดี", "มณีรัตน์", "พัชราภา", "จิราพร", "กมลชนก", "รัตนาภรณ์"]
FATHERS = ["สมศักดิ์", "ประเสริฐ", "บุญมี", "สุรชัย", "วิชัย", "ชาตรี", "มานพ", "ทองดี"]
MOTHERS = ["บุญเรือน", "สมพร", "มาลี", "ประไพ", "สุนีย์", "ละเอียด", "จันทร์เพ็ญ", "วันเพ็ญ"]
SURNAMES = ["ใจดี", "สุขสวัสดิ์", "ศรีสุข", "แก้วมณี", "ทองคำ", "บุญมา", "รักษาสัตย์", "มั่นคง",
            "พึ่งบุญ", "สายสุวรรณ", "เพชรรัตน์", "วงศ์ใหญ่", "ชัยมงคล", "อินทรสุวรรณ", "นาคสวัสดิ์"]
ROADS = ["", "", "ถนนมิตรภาพ", "ถนนพหลโยธิน", "ซอยร่วมใจ", "ถนนสุขุมวิท, ซอย 5", "ถนนเพชรเกษม, ซอยวัดใหม่"]
CLASSES = ["อ.1", "อ.2", "อ.3"] + [f"ป.{n}" for n in range(1, 7)] + [f"ม.{n}" for n in range(1, 7)]
# Subject groups: the code's letter and the subject's name.
SUBJECTS = [("ท", "ภาษาไทย"), ("ค", "คณิตศาสตร์"), ("ว", "วิทยาศาสตร์"),
            ("ส", "สังคมศึกษา, ศาสนาและวัฒนธรรม"), ("อ", "ภาษาอังกฤษ"),
            ("พ", "สุขศึกษาและพลศึกษา"), ("ศ", "ศิลปะ"), ("ง", "การงานอาชีพ")]
GRADES = ["4", "4", "3.5", "3", "3", "2.5", "2", "1.5", "1", "0", "ร", "มส", ""]


def read_reference(name):
    with open(REFERENCE / name, encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f))


def places():
    """Every tambon with its district, province and post code."""
    provinces = {row["ProvinceID"]: row["ProvinceName"] for row in read_reference("provinces.csv")}
    districts = {row["DistrictID"]: row["DistrictName"] for row in read_reference("districts.csv")}
    return [(row["TambonName"], districts[row["DistrictID"]], provinces[row["ProvinceID"]], row["PostCodes"])
            for row in read_reference("tambons.csv")]


def citizen_id(rng, dashed):
    digits = [rng.randint(1, 8)] + [rng.randint(0, 9) for _ in range(11)]
    check = (11 - sum(d * (13 - i) for i, d in enumerate(digits)) % 11) % 10
    text = "".join(map(str, digits + [check]))
    if dashed:
        return f"{text[0]}-{text[1:5]}-{text[5:10]}-{text[10:12]}-{text[12]}"
    return text


def code_text(number, index):
    """The student code in one of the forms a spreadsheet leaves."""
    form = index % 3
    if form == 0:
        return "'" + str(number).zfill(5)
    if form == 1:
        return str(number).zfill(5)
    return str(number)


def level_age(class_text):
    """A student's age in years in that class."""
    level = int(class_text[-1])
    return {"อ": 3, "ป": 6, "ม": 12}[class_text[0]] + level


def address(rng, place_list):
    tambon, district, province, post_code = rng.choice(place_list)
    return [str(rng.randint(10000000000, 99999999999)), f"{rng.randint(1, 299)}/{rng.randint(1, 20)}",
            str(rng.randint(1, 15)), rng.choice(ROADS), tambon, district, province, post_code]


def make_students(count, seed, year):
    """The students of the seed: one dict each, the same for both kinds."""
    rng = random.Random(seed)
    place_list = places()
    first_code = rng.randint(100, 5000)
    students = []
    for i in range(count):
        boy = rng.random() < 0.5
        class_text = rng.choice(CLASSES)
        age = level_age(class_text)
        adult = class_text in ("ม.4", "ม.5", "ม.6")
        if boy:
            prefix = "นาย" if adult else rng.choice(["เด็กชาย", "ด.ช."])
            gender = rng.choice(["ชาย", "ชาย", "ช", "M"])
        else:
            prefix = rng.choice(["นางสาว", "น.ส."]) if adult else rng.choice(["เด็กหญิง", "ด.ญ."])
            gender = rng.choice(["หญิง", "หญิง", "ญ", "F"])
        first = rng.choice(BOYS if boy else GIRLS)
        last = rng.choice(SURNAMES)
        father = rng.choice(FATHERS)
        mother = rng.choice(MOTHERS)
        # A mother's cell of one word takes the father's last name on import.
        mother_cell = mother if rng.random() < 0.1 else f"{mother} {last}"
        guardian_cell = rng.choice([f"{father} {last}", f"{father} {last}", mother_cell, ""])
        day, month = rng.randint(1, 28), rng.randint(1, 12)
        birth_year = year - age - 1
        birth = f"{day:02d}/{month:02d}/{birth_year}" if rng.random() < 0.5 else f"{day}/{month}/{birth_year}"
        current = address(rng, place_list)
        registered = current if rng.random() < 0.7 else address(rng, place_list)
        students.append({
            "code": code_text(first_code + i, i), "prefix": prefix, "first": first, "last": last,
            "class": class_text, "room": str(rng.randint(1, 4)), "pid": citizen_id(rng, i % 4 == 3),
            "gender": gender, "birth": birth, "age": str(age),
            "religion": rng.choice(["พุทธ"] * 8 + ["อิสลาม", "คริสต์"]), "nation": "ไทย",
            "blood": rng.choice(["A", "B", "AB", "O", "ab", "o", ""]),
            "current": current, "phone": f"08{rng.randint(0, 9)}-{rng.randint(100, 999)}-{rng.randint(1000, 9999)}",
            "registered": registered, "father": f"{father} {last}", "mother": mother_cell,
            "guardian": guardian_cell,
        })
    return students, rng


def student_lines(students):
    yield STUDENT_TITLES
    for i, s in enumerate(students, start=1):
        yield ([str(i), s["code"], s["prefix"], s["first"], s["last"], s["class"], s["room"], s["pid"],
                s["gender"], s["birth"], s["age"], "ไม่พิการ", s["religion"], s["nation"], s["blood"]]
               + s["current"] + [s["phone"]] + s["registered"]
               + ["อยู่ด้วยกัน", s["father"], s["mother"], s["guardian"]])


def subject_headers(count, term):
    """The headers of `count` subjects of a term: basic ones first, then electives."""
    headers = []
    for k in range(count):
        letter, name = SUBJECTS[k % len(SUBJECTS)]
        group = k // len(SUBJECTS)
        number = 21100 + term if group == 0 else 21200 + 2 * (group - 1) + term
        headers.append(f"{letter}{number} {name} {term if group == 0 else group}")
    return headers


def result_lines(students, rng, year, subjects):
    first_term = (subjects + 1) // 2
    terms = [(1, subject_headers(first_term, 1)), (2, subject_headers(subjects - first_term, 2))]
    header = list(RESULT_TITLES)
    for term, headers in terms:
        header += [f"{year} ภาคเรียนที่ {term}"] + headers
    yield header
    for i, s in enumerate(students, start=1):
        line = [str(i), f"{s['class']}/{s['room']}", s["code"], f"{s['prefix']}{s['first']} {s['last']}"]
        for _, headers in terms:
            line += [""] + [rng.choice(GRADES) for _ in headers]
        yield line


def main(argv):
    parser = argparse.ArgumentParser(description="Makes SchoolMIS files of made-up students.")
    parser.add_argument("kind", choices=["students", "results"])
    parser.add_argument("count", type=int, help="number of students")
    parser.add_argument("output", help="the file to write")
    parser.add_argument("seed", type=int)
    parser.add_argument("--year", type=int, default=2567, help="academic year, Buddhist era (2567)")
    parser.add_argument("--subjects", type=int, default=16, help="subject columns of a results file (16)")
    args = parser.parse_args(argv)
    if args.count < 0 or args.subjects < 0:
        parser.error("count and subjects cannot be negative")
    students, rng = make_students(args.count, args.seed, args.year)
    lines = (student_lines(students) if args.kind == "students"
             else result_lines(students, rng, args.year, args.subjects))
    with open(args.output, "w", encoding="utf-8-sig", newline="") as f:
        csv.writer(f, lineterminator="\r\n").writerows(lines)


if __name__ == "__main__":
    main(sys.argv[1:])
