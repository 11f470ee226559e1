"""The script host as users run it: python3 importing the module from the
build tree, and solidra-script running script files; a script recorded by
one runs unchanged on the other and records the same text. The design
scripts build on the real kernel through the module's scripting object.

Usage: script_programs_test.py SOLIDRA_SCRIPT LIBRARY_FOLDER EXAMPLES_FOLDER
"""
import os
import re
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

# The lines that open a new design and its editor.
NEW_DESIGN = ("import os, solidra\n"
              "oDesktop = solidra.GetDesktop()\n"
              'oProject = oDesktop.NewProject("P")\n'
              'oDesign = oProject.InsertDesign("D", "Solidra")\n'
              'oEditor = oDesign.SetActiveEditor("3D Modeler")\n')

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

    def test_wrong_values_are_refused_and_change_nothing(self):
        # Each call as a line of a script: its error code and text, or the
        # Python error it raises; the design is saved before and after.
        cylinder = ('["NAME:CylinderParameters", "XCenter:=", "0mm", "YCenter:=", "0mm", "ZCenter:=", "0mm", '
                    '"Radius:=", "r", "Height:=", "1mm", "WhichAxis:=", "Z", "NumSides:=", 0], '
                    '["NAME:Attributes", "Name:=", "Rod", "Flags:=", "", "Color:=", "(132 132 193)", '
                    '"Transparency:=", 0, "PartCoordinateSystem:=", "Global", "MaterialValue:=", \'""\', '
                    '"SolveInside:=", False]')
        rectangle = ('["NAME:RectangleParameters", "IsCovered:=", True, "XStart:=", "3mm", "YStart:=", "0mm", '
                     '"ZStart:=", "0mm", "Width:=", "1mm", "Height:=", "1mm", "WhichAxis:=", "Y"], '
                     '["NAME:Attributes", "Name:=", "Profile", "Flags:=", "", "Color:=", "(132 132 193)", '
                     '"Transparency:=", 0, "PartCoordinateSystem:=", "Global", "MaterialValue:=", \'""\', '
                     '"SolveInside:=", False]')
        helix = ('["NAME:Selections", "Selections:=", "Profile"], ["NAME:HelixParameters", "XCenter:=", "0mm", '
                 '"YCenter:=", "0mm", "ZCenter:=", "0mm", "XStartDir:=", "0mm", "YStartDir:=", "0mm", '
                 '"ZStartDir:=", "1mm", "NumThread:=", "2", "RightHand:=", True, "RadiusIncrement:=", "0mm", '
                 '"Thread:=", "2mm", "NumSegmentsPerTurn:=", %r]')
        cases = [
            ("oEditor.CreateBox(%s)" % (BOX % ("30deg", "Angle")), '515 "30deg" is of the unit kind rad, not m'),
            ("oEditor.CreateCylinder(%s)" % cylinder.replace('"r"', '"a"'), '515 "a" is of the unit kind rad, not m'),
            ("oEditor.CreateBox(%s)" % BOX.replace('"h"]', '"area"]') % ("1mm", "Flat"),
             '515 "area" is of the unit kind m^2, not m'),
            ("oEditor.CreateHelix(%s)" % (helix % "abc"), "515 NumSegmentsPerTurn"),
            ("oEditor.CreateBox(%s)" % (BOX % ("1mm", "B\x00evil")), "ValueError NUL"),
            ("oEditor.CreateBox(%s)" % (BOX % ("1mm\x00+5mm", "Nul")), "ValueError NUL"),
            ('oDesign.SetVariable("v\\x00x", "1mm")', "ValueError NUL"),
            ('oEditor.ExportModelImageToFile(os.environ["SAVE_TO"] + ".png", 20000, 10, '
             '["NAME:SaveImageParams", "ShowAxis:=", "Default", "ShowGrid:=", "Default"])', "515 a picture is"),
            ('oEditor.ExportModelImageToFile(os.environ["SAVE_TO"] + ".png", 2147483647, 2147483647, '
             '["NAME:SaveImageParams", "ShowAxis:=", "Default", "ShowGrid:=", "Default"])', "515 a picture is"),
            ('oEditor.Export(["NAME:ExportParameters", "File Name:=", os.path.join(os.path.dirname(os.environ["SAVE_TO"]), "parts"), '
             '"Major Version:=", -1, "Minor Version:=", -1])', "515 the file name has no extension"),
            ('oEditor.Export(["NAME:ExportParameters", "File Name:=", os.environ["SAVE_TO"] + ".txt", '
             '"Major Version:=", -1, "Minor Version:=", -1])', '515 no format is written for the extension ".txt"'),
        ]
        head = (NEW_DESIGN +
                'oDesign.SetVariable("w", "2mm")\n'
                'oDesign.SetVariable("h", "40mil")\n'
                'oDesign.SetVariable("a", "30deg")\n'
                'oDesign.SetVariable("area", "3mm^2")\n'
                "oEditor.CreateBox(%s)\n" % (BOX % ("1mm", "Base")) +
                "oEditor.CreateRectangle(%s)\n" % rectangle +
                'oDesign.Save(os.environ["SAVE_TO"] + ".before")\n')
        for line, says in cases:
            with self.subTest(line=line):
                script = self.write("wrong.py", head + "try:\n    " + line + "\n    print('done')\n"
                                    "except solidra.ScriptError as error:\n"
                                    "    print(error.code, error.text.replace(chr(10), ' '))\n"
                                    "except ValueError as error:\n"
                                    "    print('ValueError', str(error))\n"
                                    'oDesign.Save(os.environ["SAVE_TO"])\n'
                                    'print(oEditor.GetObjectsInGroup("Solids"))\n')
                for run in (self.run_program, self.run_python):
                    if os.path.exists(self.path("after.design")):
                        os.remove(self.path("after.design"))
                    result = run(script, SAVE_TO=self.path("after.design"))
                    self.assertEqual(result.returncode, 0, result.stderr)
                    self.assertNotIn("Assertion failed", result.stderr)
                    said, solids = result.stdout.splitlines()
                    first, rest = says.split(" ", 1)
                    self.assertTrue(said.startswith(first + " "), said)
                    self.assertIn(rest, said)
                    self.assertEqual(solids, "['Base']")
                    self.assertEqual(self.read("after.design"), self.read("after.design.before"))

    def test_an_export_states_the_models_unit_and_keeps_the_part_names(self):
        # An inch model exported twice in one process, then read back into a
        # new design: the unit and the part names come back each time.
        script = self.write("exchange.py", NEW_DESIGN +
                            'oEditor.SetModelUnits(["NAME:Units Parameter", "Units:=", "in", "Rescale:=", False])\n'
                            'oDesign.SetVariable("w", "1in")\n'
                            'oDesign.SetVariable("h", "2in")\n'
                            "oEditor.CreateBox(%s)\n" % (BOX % ("3in", "Block")) +
                            "oEditor.CreateBox(%s)\n" % BOX.replace('"0mm", "YPosition', '"5in", "YPosition') % ("1in", "Lid") +
                            'folder = os.environ["WORK"]\n'
                            'for name in ("first.step", "second.step", "parts.igs"):\n'
                            '    oEditor.Export(["NAME:ExportParameters", "File Name:=", os.path.join(folder, name), '
                            '"Major Version:=", -1, "Minor Version:=", -1])\n'
                            '    into = oProject.InsertDesign("R" + name.replace(".", "_"), "Solidra")\n'
                            '    editor = into.SetActiveEditor("3D Modeler")\n'
                            '    editor.Import(["NAME:NativeBodyParameters", "HealOption:=", 0, "CheckModel:=", True, '
                            '"Options:=", "", "FileType:=", "UnRecognized", "SourceFile:=", os.path.join(folder, name)])\n'
                            '    print(name, sorted(editor.GetObjectsInGroup("Solids")), '
                            'round(editor.GetObjectVolume("Block"), 6))\n')
        result = self.run_program(script, WORK=self.folder)
        self.assertEqual(result.returncode, 0, result.stderr)
        volume = 3 * 1 * 2 * 25.4 ** 3  # read back in millimetres
        for line, name in zip(result.stdout.splitlines(), ("first.step", "second.step", "parts.igs")):
            said, solids = line.split(" ", 1)
            self.assertEqual(said, name)
            self.assertTrue(solids.startswith("['Block', 'Lid'] "), line)
            self.assertAlmostEqual(float(solids.rsplit(" ", 1)[1]), volume, delta=volume * 1e-6)
        for name in ("first.step", "second.step"):
            with self.subTest(name=name):
                text = self.read(name).decode()
                # The inch is defined by the millimetre; the context's length unit is it.
                context = re.search(r"GLOBAL_UNIT_ASSIGNED_CONTEXT\s*\(\(#(\d+),", text)
                self.assertTrue(context, text[-2000:])
                self.assertRegex(text, r"#%s = \( CONVERSION_BASED_UNIT\('INCH'" % context.group(1))
                self.assertIn("PRODUCT('Block','Block'", text)

    def test_an_exit_status_outside_0_to_255_ends_with_1_and_says_so(self):
        for status, code in (("2**100", 1), ("256", 1), ("-1", 1), ("7", 7)):
            with self.subTest(status=status):
                script = self.write("exit.py", "import sys\nsys.exit(%s)\n" % status)
                result = self.run_program(script)
                self.assertEqual(result.returncode, code, result.stderr)
                if code == 1:
                    self.assertIn("an exit status is 0 to 255", result.stderr)

    def test_the_documents_examples_run(self):
        # The examples of docs/scripting.md, in order, as one script; the
        # files they name are in a folder of the test's.
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "docs",
                               "scripting.md")) as f:
            text = f.read()
        blocks, lines = [], []
        for line in text.split("\n") + [""]:
            if line.startswith("    ") or (lines and not line.strip()):
                lines.append(line[4:])
            elif lines:
                blocks.append("\n".join(lines).strip())
                lines = []
        # The layout example needs the translator's readers, which the layout tests check.
        examples = [b for b in blocks if b.startswith(("import solidra", "oDesign.", "oEditor."))
                    and "ImportDXFOrGDSII" not in b]
        self.assertGreaterEqual(len(examples), 9)
        os.mkdir(self.path("frames"))
        script = "\n".join(b.replace("/path/", self.folder + "/") for b in examples)
        # What Import reads is what Export wrote.
        script = script.replace("oEditor.Import(", "import shutil\nshutil.copy(%r, %r)\noEditor.Import(" % (
            self.path("model.step"), self.path("part.step")), 1)
        script += ('\nprint(sorted(oEditor.GetObjectsInGroup("Solids")), oEditor.GetObjectVolume("Box1"), '
                   'oEditor.GetPropertyValue("Attribute", "Box1", "Material"))\n')
        result = self.run_program(self.write("examples.py", script))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertNotIn("Assertion failed", result.stderr)
        # Box1 is w x w x h with w = 2*h + 10mil, h = 3mm, then 2*h long and moved.
        w = 2 * 3 + 0.254
        solids, volume, material = result.stdout.splitlines()[-1].rsplit(" ", 2)
        self.assertEqual(solids, "['Box1', 'Box1_1']")
        self.assertAlmostEqual(float(volume), 2 * 3 * w * 3, places=9)
        self.assertEqual(material, '"copper"')
        for name in ("model.step", "model.png", "frames/frame-1.png"):
            self.assertTrue(os.path.getsize(self.path(name)) > 0, name)

    def test_the_property_page_setup_and_window_methods(self):
        # Each call in turn: what it answers, or its error; a refused call
        # leaves the saved design as it was, and the recorded script replays.
        calls = [
            ('oEditor.GetProperties("Attribute", "Box1")[:2]', "['Name', 'Material']"),
            ('oEditor.GetPropertyValue("Command", "Box1:CreateBox:1", "XSize")', "w"),
            ('oEditor.SetPropertyValue("Command", "Box1:CreateBox:1", "XSize", "2*h")', "None"),
            ('oEditor.SetPropertyValue("Command", "Box1:CreateBox:1", "Position", "1mm, 0mm, h")', "None"),
            ('oEditor.GetPropertyValue("Command", "Box1:CreateBox:1", "Position")', "1mm, 0mm, h"),
            ('oEditor.GetObjectVolume("Box1")', "36.0"),
            ('oEditor.SetPropertyValue("Command", "Box1:CreateBox:1", "XSize", "30deg")',
             '515 The value of XSize: "30deg" is of the unit kind rad, not m'),
            ('oEditor.SetPropertyValue("Command", "Box1:CreateBox:1", "Position", "1mm, 2mm")',
             '515 The property Position of Box1:CreateBox:1 is a point: "1mm, 2mm" is to be "x, y, z"'),
            ('oEditor.SetPropertyValue("Command", "Nope:CreateBox:1", "XSize", "1mm")',
             "514 No object is named Nope:CreateBox:1"),
            ('oEditor.GetPropertyValue("Attribute", "Box1", "Nope")', "515 The object Box1 has no property Nope"),
            ('oEditor.GetProperties("Command", "Box1")', "515 The object Box1 has no tab Command"),
            ('oEditor.PageSetup(["NAME:PageSetupData", "Orientation:=", "Landscape", "Margins:=", ["NAME:Margins", '
             '"Left:=", "10mm", "Top:=", "0.5in"], "DPI:=", 600])', "None"),
            ('oEditor.PageSetup(["NAME:PageSetupData", "Orientation:=", "Sideways"])',
             '515 block "PageSetupData" holds values that do not read: Orientation is "Portrait" or "Landscape"'),
            ('oEditor.PageSetup(["NAME:PageSetupData", "Margins:=", ["NAME:Margins", "Left:=", "30deg"]])',
             '515 block "PageSetupData" holds values that do not read: Margins: Left: "30deg" is of the unit kind'),
            ('oEditor.PageSetup(["NAME:PageSetupData", "Paper:=", "A4"])', '515 block "PageSetupData" holds values'),
            ('oEditor.PageSetup("A4")', '515 PageSetup takes a block'),
            ('oEditor.PageSetup(["NAME:PageSetupData", "Margins:=", ["NAME:Margins", "Left:=", "-1mm"]])',
             '514 the page setup cannot be used: Left margin "-1mm": a margin is 0 or more'),
            ('oEditor.PageSetup(["NAME:PageSetupData", "DPI:=", 5])',
             "514 the page setup cannot be used: DPI is 72 to 2400, not 5"),
            # Windows are no part of the recorded script: the last call closes them.
            ("(oEditor.OpenWindow(), oEditor.FitAll(), oEditor.CloseAllWindows(), oEditor.FitAll(), "
             "oEditor.OpenWindow(), 'Window(' in open(oDesign.Save(os.environ['SAVE_TO'] + '.w') or "
             "os.environ['SAVE_TO'] + '.w').read(), oEditor.CloseAllWindows())",
             "(None, None, None, None, None, True, None)"),
        ]
        head = (NEW_DESIGN +
                'oDesign.SetVariable("w", "2mm")\n'
                'oDesign.SetVariable("h", "3mm")\n'
                "oEditor.CreateBox(%s)\n" % (BOX % ("w", "Box1")) +
                "def call(line, answer):\n"
                '    oDesign.Save(os.environ["SAVE_TO"] + ".before")\n'
                "    try:\n"
                "        said = str(eval(line))\n"
                "    except solidra.ScriptError as error:\n"
                "        said = '%d %s' % (error.code, error.text)\n"
                '        oDesign.Save(os.environ["SAVE_TO"] + ".after")\n'
                '        with open(os.environ["SAVE_TO"] + ".before", "rb") as a, '
                'open(os.environ["SAVE_TO"] + ".after", "rb") as b:\n'
                "            assert a.read() == b.read(), line\n"
                "    print(said.startswith(answer) or said)\n")
        script = head + "".join("call(%r, %r)\n" % call for call in calls) + RECORD_AND_SAVE
        result = self.run_program(self.write("methods.py", script), RECORD_TO=self.path("recorded.py"),
                                  SAVE_TO=self.path("live.design"))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertNotIn("Assertion failed", result.stderr)
        self.assertEqual(result.stdout.splitlines(), ["True"] * len(calls), result.stdout)
        recorded = self.read("recorded.py").decode()
        self.assertIn('oEditor.ChangeProperty(["NAME:ChangedProps", "Tab:=", "Command", "Server:=", '
                      '"Box1:CreateBox:1", "XSize:=", ["NAME:XSize", "Value:=", "2*h"]])', recorded)
        self.assertEqual(recorded.count("oEditor.PageSetup("), 1)
        replay = self.run_program(self.write("replay.py", "import os\n" + recorded + RECORD_AND_SAVE),
                                  RECORD_TO=self.path("again.py"),
                                  SAVE_TO=self.path("replayed.design"))
        self.assertEqual(replay.returncode, 0, replay.stderr)
        self.assertEqual(self.read("replayed.design"), self.read("live.design"))
        self.assertEqual(self.read("again.py"), self.read("recorded.py"))

    def test_messages_read_as_what_they_say(self):
        # A refused call's text is the messages' texts with their arguments,
        # each followed by its number; no assertion of the code is printed.
        cases = [
            ("oEditor.CreateBox(%s)" % (BOX % ("0mm", "Flat")), "A box's base (X or Y size) is zero", "(7/6)"),
            ("oEditor.CreateBox(%s)" % (BOX % ("1mm", "Tint")).replace("(132 132 193)", "(300 -1 0)"),
             "A colour component is out of range (0 to 255): Part Attributes, 300", "(7/38)"),
            ('oEditor.Fillet(["NAME:Selections", "Selections:=", "Nope", "NewPartsModelFlag:=", "Model"], '
             '["NAME:Parameters", ["NAME:FilletParameters", "Edges:=", [1], "Vertices:=", [], "Radius:=", "1mm", '
             '"Setback:=", "0mm"]])', "No part has the name: Selections, Nope", "(7/30)"),
            ('oEditor.CreateBox(["NAME:BoxParameters", "XPosition:=", "0mm"], ["NAME:Attributes", "Name:=", "B"])',
             "A script argument does not fit the command's record: ", "(7/301)"),
            ("oEditor.CreateBox(%s)" % (BOX % ("1mm", "Tint")).replace("(132 132 193)", "red"),
             "A script argument does not fit the command's record: block \"Attributes\" holds values that do not "
             "read: Color: \"red\" is no colour \"(r g b)\"", "(7/301)"),
        ]
        for line, text, number in cases:
            with self.subTest(line=line):
                script = self.write("messages.py", NEW_DESIGN + 'oDesign.SetVariable("w", "2mm")\n'
                                    'oDesign.SetVariable("h", "3mm")\n'
                                    "try:\n    " + line + "\nexcept solidra.ScriptError as error:\n"
                                    "    print(error.text)\n")
                result = self.run_program(script)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertNotIn("Assertion failed", result.stderr)
                said = [l for l in result.stdout.splitlines() if l.startswith(text)]
                self.assertTrue(said, result.stdout)
                self.assertTrue(said[0].endswith(number), said[0])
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
