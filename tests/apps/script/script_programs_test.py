"""The script host as users run it: python3 importing the module from the
build tree, and solidra-script running script files; a script recorded by
one runs unchanged on the other and records the same text. The design
scripts build on the real kernel through the module's scripting object.

Usage: script_programs_test.py SOLIDRA_SCRIPT LIBRARY_FOLDER EXAMPLES_FOLDER
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPT_PROGRAM, LIBRARY_FOLDER, EXAMPLES_FOLDER = sys.argv[1], sys.argv[2], sys.argv[3]

# Lines that, appended to a script, write what it recorded and the design.
RECORD_AND_SAVE = """
with open(os.environ["RECORD_TO"], "w") as out:
    out.write(oDesign.GetScriptText())
oDesign.Save(os.environ["SAVE_TO"])
"""

BOX = ('["NAME:BoxParameters", "XPosition:=", "0mm", "YPosition:=", "0mm", "ZPosition:=", "0mm", '
       '"XSize:=", %r, "YSize:=", "w", "ZSize:=", "h"], '
       '["NAME:Attributes", "Name:=", %r, "Flags:=", "", "Color:=", "(132 132 193)", "Transparency:=", 0, '
       '"PartCoordinateSystem:=", "Global", "MaterialValue:=", \'""\', "SolveInside:=", False]')

DESIGN = r'''
import solidra
oDesktop = solidra.GetDesktop()
oProject = oDesktop.NewProject("Patch")
oDesign = oProject.InsertDesign("Antenna", "Solidra")
oDesign.SetVariable("sub_h", "62mil")
oDesign.SetVariable("patch_w", "38mm")
oDesign.ChangeProperty(["NAME:AllTabs", "Name:=", "feed_x", "Value:=", "patch_w/4 - 0.5mm"])
oDesign.SetVariable("tilt", "30deg")
oDesign.Undo()
oDesign.Redo()
oDesign.SetVariable("patch_w", "40mm")
print("feed_x =", oDesign.EvaluateVariable("feed_x"))
with open(os.environ["RECORD_TO"], "w") as out:
    out.write(oDesign.GetScriptText())
oDesign.Save(os.environ["SAVE_TO"])
'''


def environment(**extra):
    env = dict(os.environ, PYTHONPATH=LIBRARY_FOLDER, SOLIDRA_LIBRARY_PATH=LIBRARY_FOLDER)
    env.update(extra)
    return env


class ScriptPrograms(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="script_programs_")
        self.addCleanup(shutil.rmtree, self.folder, True)

    def path(self, name):
        return os.path.join(self.folder, name)

    def write(self, name, text):
        with open(self.path(name), "w") as out:
            out.write(text)
        return self.path(name)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def run_python(self, script, **extra):
        return subprocess.run([sys.executable, script], env=environment(**extra), capture_output=True, text=True)

    def run_program(self, script, *arguments, **extra):
        return subprocess.run([SCRIPT_PROGRAM, script, *arguments], env=environment(**extra),
                              capture_output=True, text=True)

    def test_a_script_recorded_under_python3_replays_under_solidra_script_to_the_same_text(self):
        design = self.write("design.py", "import os\n" + DESIGN)
        first = self.run_python(design, RECORD_TO=self.path("first.py"), SAVE_TO=self.path("first.design"))
        self.assertEqual(first.returncode, 0, first.stderr)
        self.assertIn("feed_x = 0.0095", first.stdout)
        recorded = self.read("first.py").decode()
        self.assertIn('oDesign.ChangeProperty(["NAME:AllTabs", "Name:=", "sub_h", "Value:=", "62mil"])\n', recorded)

        # The recorded script, with lines that write the re-recording and the design.
        replay = self.write("replay.py", recorded + "import os\n" + DESIGN.split("print(", 1)[1].split("\n", 1)[1])
        again = self.run_program(replay, RECORD_TO=self.path("second.py"), SAVE_TO=self.path("second.design"))
        self.assertEqual(again.returncode, 0, again.stderr)
        self.assertEqual(self.read("second.py"), self.read("first.py"))
        self.assertEqual(self.read("second.design"), self.read("first.design"))

    def test_a_script_that_fails_stops_with_its_line_and_a_non_zero_status(self):
        cases = [
            ('oDesign.SetVariable("h", "3mm+")', "stopped at line 6: ScriptError: SetVariable: error 515"),
            ("oDesign.Frobnicate()", "stopped at line 6: AttributeError"),
            ('oDesign.SetActiveEditor("3D Modeler").NoSuchMethod()', "stopped at line 6"),
            ("1/0", "stopped at line 6: ZeroDivisionError"),
            # A module is named, never given as a path.
            ('oProject.InsertDesign("D2", "../../tmp/evil")', "stopped at line 6: ScriptError: InsertDesign: error 514"),
        ]
        for last, says in cases:
            with self.subTest(last=last):
                script = self.write("fails.py", 'oProject = oDesktop.NewProject("P")\n'
                                    'oDesign = oProject.InsertDesign("D", "Solidra")\n'
                                    'oDesign.SetVariable("h", "2mm")\n'
                                    'print("before")\n'
                                    "import sys\n" + last + '\nprint("after")\n')
                result = self.run_program(script)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stdout, "before\n")
                self.assertIn("solidra-script: " + script + " " + says, result.stderr)

    def test_the_example_design_replays_from_its_recorded_script_to_the_same_design(self):
        example = os.path.join(EXAMPLES_FOLDER, "scripts", "patch_antenna.py")
        work = self.path("work")
        first = self.run_program(example, work)
        self.assertEqual(first.returncode, 0, first.stderr)
        self.assertIn("model box 60.000 x 60.000 x 5.822", first.stdout)
        with open(os.path.join(work, "patch_antenna_recorded.py")) as f:
            recorded = f.read()
        self.assertIn("oEditor.CreateCylinder([", recorded)
        self.assertIn('oEditor.Export(["NAME:ExportParameters", "File Name:=", ', recorded)
        replay = self.write("replay.py", recorded + "import os\n" + RECORD_AND_SAVE)
        again = self.run_program(replay, RECORD_TO=self.path("again.py"), SAVE_TO=self.path("again.design"))
        self.assertEqual(again.returncode, 0, again.stderr)
        self.assertEqual(self.read("again.py").decode(), recorded)
        with open(os.path.join(work, "patch_antenna.design"), "rb") as f:
            self.assertEqual(self.read("again.design"), f.read())
        # Under python3, exec() of the compiled text and the module's runner give the same bytes.
        runner = self.write("runner.py", "import os, sys, solidra\n"
                            "text = open(sys.argv[1], 'rb').read()\n"
                            "scope = {'__builtins__': __builtins__, '__name__': '__main__'}\n"
                            "if os.environ['HOW'] == 'exec':\n"
                            "    exec(compile(text, sys.argv[1], 'exec'), scope)\n"
                            "else:\n"
                            "    solidra.RunScript(text, sys.argv[1], scope)\n")
        for how in ("exec", "runner"):
            with self.subTest(how=how):
                result = subprocess.run([sys.executable, runner, replay], capture_output=True, text=True,
                                        env=environment(HOW=how, RECORD_TO=self.path(how + ".py"),
                                                        SAVE_TO=self.path(how + ".design")))
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(self.read(how + ".py"), self.read("again.py"))
                self.assertEqual(self.read(how + ".design"), self.read("again.design"))

    def test_a_refused_command_raises_its_code_and_text_and_changes_nothing(self):
        script = self.write("refused.py", "import os, solidra\n"
                            'oProject = oDesktop.NewProject("P")\n'
                            'oDesign = oProject.InsertDesign("D", "Solidra")\n'
                            'oEditor = oDesign.SetActiveEditor("3D Modeler")\n'
                            'oDesign.SetVariable("w", "2mm")\n'
                            'oDesign.SetVariable("h", "40mil")\n'
                            "oEditor.CreateBox(%s)\n" % (BOX % ("1mm", "Base")) +
                            'oDesign.Save(os.environ["SAVE_TO"] + ".before")\n'
                            "for size, name in [('0mm', 'Flat'), ('nothere', 'Odd')]:\n"
                            "    try:\n"
                            "        oEditor.CreateBox(%s)\n" % (BOX.replace("%r", "%s") % ("size", "name")) +
                            "        print('made', name)\n"
                            "    except solidra.ScriptError as error:\n"
                            "        print(error.code, name, error.text != '')\n"
                            'oDesign.Save(os.environ["SAVE_TO"])\n')
        result = self.run_program(script, SAVE_TO=self.path("after.design"))
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = result.stdout.splitlines()
        self.assertEqual(len(lines), 2, result.stdout)
        for line, name in zip(lines, ["Flat", "Odd"]):
            code, said, has_text = line.split()
            self.assertIn(code, ("514", "515"), line)
            self.assertEqual((said, has_text), (name, "True"))
        self.assertEqual(self.read("after.design"), self.read("after.design.before"))

    def test_a_copy_pasted_into_another_design_carries_the_variables_it_uses(self):
        box = BOX.replace('"YSize:=", "w", "ZSize:=", "h"', '"YSize:=", "1mm", "ZSize:=", "1mm"') % ("4*q", "B")
        script = self.write("paste.py", "import solidra\n"
                            'oProject = oDesktop.NewProject("P")\n'
                            'source = oProject.InsertDesign("D1", "Solidra")\n'
                            'oEditor = source.SetActiveEditor("3D Modeler")\n'
                            'for name, value in [("q", "3mm"), ("h", "4mm"), ("w", "5mm")]:\n'
                            "    source.SetVariable(name, value)\n"
                            "oEditor.CreateBox(%s)\n" % box +
                            'oEditor.CreateCutplane(["NAME:PlaneParameters", "PlaneBaseX:=", "0mm", '
                            '"PlaneBaseY:=", "0mm", "PlaneBaseZ:=", "h/2", "PlaneNormalX:=", "0mm", '
                            '"PlaneNormalY:=", "0mm", "PlaneNormalZ:=", "1mm"], '
                            '["NAME:Attributes", "Name:=", "Cut", "Color:=", "(0 128 255)"])\n'
                            'oEditor.CreatePoint(["NAME:PointParameters", "PointX:=", "w", "PointY:=", "0mm", '
                            '"PointZ:=", "0mm"], ["NAME:Attributes", "Name:=", "Tip", "Color:=", "(255 0 0)"])\n'
                            'oEditor.Copy(["NAME:Selections", "Selections:=", "B,Cut,Tip"])\n'
                            'target = oProject.InsertDesign("D2", "Solidra")\n'
                            'pasted = target.SetActiveEditor("3D Modeler")\n'
                            "pasted.Paste()\n"
                            'print(" ".join("%.6g" % target.EvaluateVariable(n) for n in ("q", "h", "w")))\n'
                            'print("%.9g" % pasted.GetObjectVolume("B"))\n')
        result = self.run_program(script)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.splitlines(), ["0.003 0.004 0.005", "12"], result.stdout)

    def test_a_design_that_does_not_read_whole_is_refused_or_opens_with_a_warning(self):
        save = self.write("save.py", "import os\n"
                          'oProject = oDesktop.NewProject("P")\n'
                          'oDesign = oProject.InsertDesign("D", "Solidra")\n'
                          'oEditor = oDesign.SetActiveEditor("3D Modeler")\n'
                          'oDesign.SetVariable("w", "2mm")\n'
                          'oDesign.SetVariable("h", "40mil")\n'
                          "oEditor.CreateBox(%s)\n" % (BOX % ("1mm", "Ground")) +
                          "oEditor.CreateBox(%s)\n" % (BOX % ("3mm", "Patch")) +
                          'oDesign.Save(os.environ["SAVE_TO"])\n')
        self.assertEqual(self.run_program(save, SAVE_TO=self.path("good.design")).returncode, 0)
        text = self.read("good.design").decode()
        # Ground's box without its parameters; a file cut short; no design data.
        start = text.index("BoxParameters")
        end = text.index("}", start)
        with open(self.path("noparameters.design"), "w") as out:
            out.write(text[:text.rindex("\n", 0, start)] + text[end + 1:])
        with open(self.path("cut.design"), "w") as out:
            out.write(text[:len(text) // 2])
        with open(self.path("nodata.design"), "w") as out:
            out.write(text[:text.index("EditorData")] + "}\n")
        opener = self.write("open.py", "import sys, warnings, solidra\n"
                            'oProject = oDesktop.NewProject("P")\n'
                            "for path in sys.argv[1:]:\n"
                            "    with warnings.catch_warnings(record=True) as caught:\n"
                            '        warnings.simplefilter("always")\n'
                            "        try:\n"
                            "            design = oProject.OpenDesign(path)\n"
                            '            print("opened", len(caught), " ".join(str(w.message) for w in caught)'
                            '.replace("\\n", " "))\n'
                            "            oProject.CloseDesign(design)\n"
                            "        except solidra.ScriptError as error:\n"
                            '            print("refused", error.text.replace("\\n", " "))\n')
        names = ["good", "noparameters", "cut", "nodata", "/dev/zero", self.folder]
        paths = [n if n.startswith("/") else self.path(n + ".design") for n in names]
        result = self.run_program(opener, *paths)
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = result.stdout.splitlines()
        self.assertEqual(len(lines), len(names), result.stdout)
        self.assertEqual(lines[0], "opened 0 ", lines[0])
        self.assertTrue(lines[1].startswith("refused") or ("Ground" in lines[1] and "line" in lines[1]), lines[1])
        self.assertTrue(lines[2].startswith("refused") and "line" in lines[2], lines[2])
        self.assertTrue(lines[3].startswith("refused") and "EditorData" in lines[3], lines[3])
        self.assertTrue(lines[4].startswith("refused") and "not a regular file" in lines[4], lines[4])
        self.assertTrue(lines[5].startswith("refused") and "not a regular file" in lines[5], lines[5])

    def test_a_recorded_replay_is_kept_after_the_script_ends_and_the_log_names_it(self):
        script = self.write("record.py", 'oProject = oDesktop.NewProject("P")\n'
                            'oDesign = oProject.InsertDesign("D", "Solidra")\n'
                            'oEditor = oDesign.SetActiveEditor("3D Modeler")\n'
                            'oDesign.SetVariable("w", "2mm")\n'
                            'oDesign.SetVariable("h", "w")\n'
                            "oEditor.CreateBox(%s)\n" % (BOX % ("1mm", "B")))
        replays = self.path("replays")
        result = self.run_program(script, GCR_RecordingOn="1", SOLIDRA_REPLAY_FOLDER=replays,
                                  SOLIDRA_DEBUG_OUTPUT="stderr")
        self.assertEqual(result.returncode, 0, result.stderr)
        replay = os.path.join(replays, "P_D.GCReplay")
        self.assertIn("Replay recording: geometry calls are recorded into " + replay, result.stderr)
        with open(replay) as f:
            text = f.read()
        self.assertIn("ReplayHeader", text)
        self.assertIn("BoxParameters", text)

    def test_the_command_line(self):
        self.assertEqual(subprocess.run([SCRIPT_PROGRAM], capture_output=True).returncode, 2)
        self.assertEqual(self.run_program(self.path("missing.py")).returncode, 2)
        args = self.write("args.py", "import sys\nprint(sys.argv[1:])\nsys.exit(len(sys.argv))\n")
        result = self.run_program(args, "one", "two words")
        self.assertEqual((result.returncode, result.stdout), (3, "['one', 'two words']\n"))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
